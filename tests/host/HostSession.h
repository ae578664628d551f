#pragma once

// The frame host in a process of its own, spoken to as the editor speaks to it.

#include "FieldReader.h"
#include "FrameMessage.h"
#include "MessageReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <optional>

namespace support {

class HostSession
{
public:
    explicit HostSession(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProgram(QStringLiteral(CORVANE_FRAME_HOST));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        m_process.waitForStarted();
    }
    ~HostSession()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess& process() { return m_process; }

    void sendRaw(const std::vector<std::uint8_t>& bytes)
    {
        m_process.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        m_process.waitForBytesWritten();
    }
    void send(const corvane::FrameMessage& message) { sendRaw(message.encoded()); }

    // The next answer, or none once the host has ended or `milliseconds` have gone by without one.
    std::optional<corvane::FrameMessage> answer(int milliseconds = 30000)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (auto message = m_reader.next())
                return message;
            const qint64 left = milliseconds - waited.elapsed();
            if (left <= 0)
                return std::nullopt;
            if (m_process.bytesAvailable() == 0 && !m_process.waitForReadyRead(int(left)))
                if (m_process.bytesAvailable() == 0)
                    return std::nullopt;
            const QByteArray bytes = m_process.readAll();
            m_reader.append(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      std::size_t(bytes.size())));
        }
    }

    // The text of a Ready, Failed or Refused answer.
    static std::string text(const corvane::FrameMessage& message)
    {
        corvane::FieldReader fields(message.body);
        if (message.kind == corvane::FrameMessage::Kind::Failed)
            fields.number();
        return fields.text().value_or("");
    }

    static corvane::FrameMessage start(const QString& core)
    {
        corvane::FrameMessage m{corvane::FrameMessage::Kind::Start, {}};
        m.addText(QFile::encodeName(core).toStdString());
        return m;
    }
    // The places: offset and length each, the table first.
    static corvane::FrameMessage load(const std::vector<std::uint8_t>& rom,
                                      const std::vector<std::pair<std::uint32_t, std::uint32_t>>& places = {
                                          {0x3A0BE, 64}})
    {
        corvane::FrameMessage m{corvane::FrameMessage::Kind::Load, {}};
        m.addNumber(std::uint32_t(places.size()));
        for (const auto& [offset, length] : places)
            m.addNumber(offset).addNumber(length);
        m.addRest(rom);
        return m;
    }
    static corvane::FrameMessage frame(std::uint32_t sequence, std::span<const std::uint8_t> table)
    {
        corvane::FrameMessage m{corvane::FrameMessage::Kind::Frame, {}};
        m.addNumber(sequence).addRest(table);
        return m;
    }

    // Ends the host's input and waits for its end; its exit status, or -1 when it was killed.
    int close()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            return -2;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    corvane::MessageReader m_reader;
};

} // namespace support
