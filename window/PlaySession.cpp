#include "PlaySession.h"

#include "CoreText.h"
#include "RomImage.h"
#include "WriteLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace corvane {

PlaySession::PlaySession(QObject* parent) : QObject(parent) {}

PlaySession::~PlaySession()
{
    askToEnd();
    end(QDeadlineTimer(EndingGrace));
    removeCopy();
}

void PlaySession::askToEnd()
{
    if (isRunning())
        m_process->terminate();
}

void PlaySession::end(QDeadlineTimer deadline)
{
    if (!isRunning())
        return;
    // Ended here, not by the event loop: the copy goes in the destructor.
    m_process->disconnect(this);
    if (!m_process->waitForFinished(int(deadline.remainingTime()))) {
        m_process->kill();
        m_process->waitForFinished(EndingGrace);
    }
}

bool PlaySession::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 PlaySession::processId() const
{
    return m_process ? m_process->processId() : 0;
}

// The user's file is only read; the copy is written through the same writer as Save.
QString PlaySession::makeCopy(const QString& rom, const ScreenLayout& layout)
{
    RomImage image;
    if (const LayoutResult read = RomImage::read(nativePath(rom), image); !read)
        return fromCore(read.error());

    // QTemporaryDir makes its folder with mkdtemp: owner-only from the start.
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/corvane-play-XXXXXX"));
    if (!m_folder->isValid())
        return QStringLiteral("Cannot make a private folder for the copy in \"%1\": %2.")
            .arg(QDir::tempPath(), m_folder->errorString());
    // Under the ROM's own name, which emulators show as the game's.
    m_copyPath = m_folder->filePath(QFileInfo(rom).fileName());
    QFile copy(m_copyPath);
    const auto bytes = reinterpret_cast<const char*>(image.bytes().data());
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        copy.write(bytes, qint64(image.bytes().size())) != qint64(image.bytes().size()) || !copy.flush())
        return QStringLiteral("Cannot write the copy \"%1\": %2.").arg(m_copyPath, copy.errorString());
    copy.close();
    if (const LayoutResult written = WriteLayout(nativePath(m_copyPath), layout); !written)
        return fromCore(written.error());
    return QString();
}

void PlaySession::removeCopy()
{
    m_folder.reset();
    m_copyPath.clear();
}

QString PlaySession::start(const QString& rom, const ScreenLayout& layout,
                           const EmulatorChoice::Emulator& emulator)
{
    if (const QString failed = makeCopy(rom, layout); !failed.isEmpty()) {
        removeCopy();
        return failed;
    }
    m_process = new QProcess(this);
    m_process->setProgram(emulator.program);
    m_process->setArguments(EmulatorChoice::argumentsFor(emulator, m_copyPath).value_or(QStringList()));
    // Its output goes where Corvane's goes; a pipe nobody reads would stop it once full.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setWorkingDirectory(m_folder->path());
    m_process->start();
    // Only until the program is executed (or cannot be), not while it runs.
    if (!m_process->waitForStarted()) {
        const QString error = m_process->errorString();
        delete m_process;
        m_process = nullptr;
        removeCopy();
        return QStringLiteral("Cannot start the emulator \"%1\": %2.").arg(emulator.program, error);
    }
    connect(m_process, &QProcess::finished, this, [this] {
        removeCopy();
        Q_EMIT ended();
    });
    return QString();
}

} // namespace corvane
