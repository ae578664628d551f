#include "MessageBox.h"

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

} // namespace corvane
