#pragma once

#include <QString>

class QWidget;

namespace corvane {

// The question before a file is replaced that would lose what only the user can allow: Replace or Cancel,
// Cancel the default (also for Return and Escape).
class ReplacementQuestion
{
public:
    // True when the user chose Replace.
    static bool ask(QWidget* parent, const QString& text);
};

} // namespace corvane
