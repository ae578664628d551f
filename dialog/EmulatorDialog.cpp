/*
 * Edits a program and its arguments in two line edits, which hold the only copy of both values:
 * the setters write to them and the getters read them back. OK runs the function given to
 * setApply, if there is one, and closes the dialog only when that returns empty text. Cancel
 * closes it without running the function.
 */
#include "EmulatorDialog.h"

#include "MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

EmulatorDialog::EmulatorDialog(QWidget* parent, const QString& automatic, const QString& romPlaceholder)
    : QDialog(parent), m_program(new QLineEdit(this)), m_arguments(new QLineEdit(this)),
      m_romPlaceholder(romPlaceholder)
{
    setObjectName(QStringLiteral("emulatorDialog"));
    setWindowTitle(QStringLiteral("Choose Emulator"));

    // Passing both texts to one arg() call fills the marks in a single pass, so a %1 or %2 inside
    // an inserted text is left as it is.
    auto* explanation = new QLabel(
        QStringLiteral("Play in Emulator starts this program on a private copy of the ROM with the layout "
                       "in it. In the arguments, %1 stands for the copy; without it the copy goes last.\n\n"
                       "Leave the program empty to start the first of fceux, nestopia and mednafen found on "
                       "PATH (now: %2).")
            .arg(romPlaceholder, automatic),
        this);
    explanation->setWordWrap(true);

    m_program->setObjectName(QStringLiteral("program"));
    m_program->setPlaceholderText(QStringLiteral("automatic"));
    m_program->setAccessibleName(QStringLiteral("Program"));
    m_arguments->setObjectName(QStringLiteral("arguments"));
    m_arguments->setAccessibleName(QStringLiteral("Arguments"));
    // Until setArguments is called, the field holds the ROM's mark alone, as it does after
    // useAutomatic.
    m_arguments->setText(romPlaceholder);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Program:"), m_program);
    fields->addRow(QStringLiteral("&Arguments:"), m_arguments);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    QPushButton* automaticButton = buttons->button(QDialogButtonBox::RestoreDefaults);
    automaticButton->setText(QStringLiteral("A&utomatic"));
    automaticButton->setObjectName(QStringLiteral("automatic"));
    // This button has the reset role, which emits neither accepted nor rejected, so it needs a
    // connection of its own.
    connect(automaticButton, &QPushButton::clicked, this, &EmulatorDialog::useAutomatic);
    // accept() is virtual, so OK reaches the override below although QDialog's is named here.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void EmulatorDialog::setProgram(const QString& program)
{
    m_program->setText(program);
}

QString EmulatorDialog::program() const
{
    // Trimming makes a field of nothing but blanks count as empty, which stands for the automatic
    // choice.
    return m_program->text().trimmed();
}

void EmulatorDialog::setArguments(const QString& arguments)
{
    m_arguments->setText(arguments);
}

QString EmulatorDialog::arguments() const
{
    // Unlike the program, the arguments come back exactly as typed.
    return m_arguments->text();
}

void EmulatorDialog::accept()
{
    if (m_apply) {
        if (const QString failed = m_apply(program(), arguments()); !failed.isEmpty()) {
            MessageBox::tell(failed, this);
            return;
        }
    }
    QDialog::accept();
}

void EmulatorDialog::useAutomatic()
{
    // Only the fields change here; the apply function still waits for OK.
    m_program->clear();
    m_arguments->setText(m_romPlaceholder);
}

} // namespace corvane
