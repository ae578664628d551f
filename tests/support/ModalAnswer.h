#pragma once

// The one way the tests wait for a modal dialog or message box and answer it: exec() blocks the test, so
// the answer runs from the event loop once the box is up, as a user's would.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace support {

// Answers the next modal box of type T (a QFileDialog, a QMessageBox, any QDialog) with `answer` once it
// is up, for as long as the object lives; `toEach` answers every one that comes up. A box still open a
// while after its answer is cancelled, so that a failing test ends instead of hanging.
class ModalAnswer
{
public:
    template <typename T> static std::unique_ptr<ModalAnswer> to(std::function<void(T*)> answer)
    {
        return start<T>(std::move(answer), false);
    }
    template <typename T> static std::unique_ptr<ModalAnswer> toEach(std::function<void(T*)> answer)
    {
        return start<T>(std::move(answer), true);
    }
    // Whether a box was answered.
    bool answered() const { return m_answers > 0; }
    int answers() const { return m_answers; }

private:
    static constexpr int GiveUpMs = 20000;

    template <typename T> static std::unique_ptr<ModalAnswer> start(std::function<void(T*)> answer, bool each)
    {
        auto watcher = std::make_unique<ModalAnswer>();
        ModalAnswer* self = watcher.get();
        QObject::connect(&self->m_timer, &QTimer::timeout, &self->m_timer, [self, answer, each] {
            auto* box = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == self->m_lastAnswered)
                return;
            self->m_lastAnswered = box;
            ++self->m_answers;
            if (!each)
                self->m_timer.stop();
            QTimer::singleShot(GiveUpMs, box, [box] {
                if (box->isVisible())
                    box->reject();
            });
            answer(box);
        });
        self->m_timer.start(10);
        return watcher;
    }

    QTimer m_timer;
    QPointer<QWidget> m_lastAnswered;
    int m_answers = 0;
};

} // namespace support
