#pragma once

#include <QDialog>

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

private:
    void useAutomatic();

    QLineEdit* m_program;
    QLineEdit* m_arguments;
    QString m_romPlaceholder;
};

} // namespace corvane
