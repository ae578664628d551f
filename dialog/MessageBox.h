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
};

} // namespace corvane
