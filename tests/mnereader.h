#pragma once

// Record files read with MNE-Python (tests/records/mnecheck.py) by one reader kept for the whole test program:
// MNE's import costs seconds, a read of a small file a few milliseconds.

#include "testfolders.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace sigmoratest {

class MneReader : public QObject
{
public:
    // The file as MNE reads it, or {"error": ...}; *missing when MNE is not installed. An empty object when the
    // reader failed otherwise (its error output in *error).
    static QJsonObject read(const QString& path, bool* missing, QString* error = nullptr)
    {
        // the application owns it, so that it ends before the application does
        static MneReader* reader = new MneReader(QCoreApplication::instance());
        return reader->ask(path, missing, error);
    }

private:
    explicit MneReader(QObject* parent) : QObject(parent) {}
    ~MneReader() override
    {
        // its input closed, the reader ends by itself
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    QJsonObject ask(const QString& path, bool* missing, QString* error)
    {
        *missing = false;
        if (m_process.state() == QProcess::NotRunning) {
            if (m_missing) {
                *missing = true;
                return {};
            }
            m_process.start(QStringLiteral(SIGMORA_PYTHON),
                            {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/mnecheck.py"), QStringLiteral("--lines")});
            if (!m_process.waitForStarted(30000))
                return failed(error);
        }
        m_process.write(path.toUtf8() + '\n');
        while (!m_process.canReadLine()) {
            if (m_process.waitForReadyRead(120000))
                continue;
            // a read that ends the reader, or MNE not installed: the next read starts it again
            if (m_process.state() == QProcess::NotRunning) {
                m_missing = m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 3;
                *missing = m_missing;
            }
            return failed(error);
        }
        return QJsonDocument::fromJson(m_process.readLine()).object().value(path).toObject();
    }
    QJsonObject failed(QString* error)
    {
        if (error)
            *error = QString::fromUtf8(m_process.readAllStandardError());
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
        return {};
    }

    QProcess m_process;
    bool m_missing = false;
};

} // namespace sigmoratest
