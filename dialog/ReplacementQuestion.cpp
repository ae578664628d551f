#include "ReplacementQuestion.h"

#include "MessageBox.h"

#include <QPushButton>

namespace corvane {

bool ReplacementQuestion::ask(QWidget* parent, const QString& text)
{
    MessageBox box(text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("replaceQuestion"));
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == replace;
}

} // namespace corvane
