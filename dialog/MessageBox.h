#pragma once

#include <QMessageBox>

namespace corvane {

// The program's message box: titled "Corvane" and without an icon, as every message and question of the
// program is.
class MessageBox : public QMessageBox
{
public:
    MessageBox(const QString& text, QMessageBox::StandardButtons buttons, QWidget* parent);

    // A message with OK alone, named "message", shown until it is answered.
    static void tell(const QString& text, QWidget* parent);
    // A question named `name` whose default is to do nothing: Cancel, also for Return and Escape. True when
    // the user chose `yes`.
    static bool ask(const QString& name, const QString& text, const QString& yes, QWidget* parent);
};

} // namespace corvane
