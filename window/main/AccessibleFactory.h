#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace corvane {

// Gives the widgets that paint themselves their accessible interfaces: without one, assistive technology
// sees a nameless client area where the palette tiles, the canvas and the readouts are.
class AccessibleFactory
{
public:
    // Once per run, before the first of those widgets is asked for its interface; later calls do nothing.
    static void install();

private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
};

} // namespace corvane
