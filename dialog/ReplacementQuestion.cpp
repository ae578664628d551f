/*
 * Asks through MessageBox::ask under a fixed object name, with Replace as the confirming button.
 */
#include "ReplacementQuestion.h"

#include "MessageBox.h"

namespace corvane {

bool ReplacementQuestion::ask(QWidget* parent, const QString& text)
{
    return MessageBox::ask(QStringLiteral("replaceQuestion"), text, QStringLiteral("Replace"), parent);
}

} // namespace corvane
