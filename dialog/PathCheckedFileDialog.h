#pragma once

#include <QFileDialog>

namespace corvane {

// Qt's file dialog, which by itself accepts a typed name in a folder that does not exist.
// With the folder check on, such a name is refused with a message and the dialog stays open.
class PathCheckedFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    PathCheckedFileDialog(QWidget* parent, const QString& caption);

    void setPathMustExist(bool on) { m_pathMustExist = on; }

public Q_SLOTS:
    void accept() override;

private:
    bool m_pathMustExist = false;
};

} // namespace corvane
