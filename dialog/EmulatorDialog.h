#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace corvane {

// Game > Choose Emulator: the program Play starts and its arguments, with a mark for the ROM's place. An
// empty program stands for the automatic choice, which the dialog names.
class EmulatorDialog : public QDialog
{
    Q_OBJECT

public:
    // `automatic` describes what an empty program means now, e.g. "fceux (/usr/games/fceux)".
    EmulatorDialog(QWidget* parent, const QString& automatic, const QString& romPlaceholder);

    void setProgram(const QString& program);
    QString program() const;
    void setArguments(const QString& arguments);
    QString arguments() const;

    // What OK does with the program and the arguments before the dialog closes: empty text when it is
    // done, else a message, which is shown while the dialog stays open with what the user typed.
    using Apply = std::function<QString(const QString& program, const QString& arguments)>;
    void setApply(Apply apply) { m_apply = std::move(apply); }

    void accept() override;

private:
    void useAutomatic();

    QLineEdit* m_program;
    QLineEdit* m_arguments;
    QString m_romPlaceholder;
    Apply m_apply;
};

} // namespace corvane
