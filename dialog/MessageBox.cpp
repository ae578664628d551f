/*
 * Shows modal boxes that live on the stack, so tell() and ask() return only after the user has
 * answered.
 */
#include "MessageBox.h"

#include <QPushButton>

namespace corvane {

MessageBox::MessageBox(const QString& text, QMessageBox::StandardButtons buttons, QWidget* parent)
    : QMessageBox(QMessageBox::NoIcon, QStringLiteral("Corvane"), text, buttons, parent)
{
}

void MessageBox::tell(const QString& text, QWidget* parent)
{
    MessageBox box(text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("message"));
    box.exec();
}

bool MessageBox::ask(const QString& name, const QString& text, const QString& yes, QWidget* parent)
{
    // The box starts with no buttons, so the two added below are its only ones.
    MessageBox box(text, QMessageBox::NoButton, parent);
    box.setObjectName(name);
    QPushButton* accept = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Escape counts as a click on Cancel and so gives false.
    return box.clickedButton() == accept;
}

} // namespace corvane
