/*
 * Keeps one console object, created on first use, behind static functions that forward to its
 * underscore methods. A text written on another thread is stamped there and queued to the
 * console's thread, where _writeItem() filters it by type, stores it, logs it if asked and emits
 * it. Statuses and averages live in maps beside the entries and announce their changes by signals.
 */
#include "core/globalconsole.h"

#include "core/clock.h"
#include "core/corelog.h"
#include "core/nlogger.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

// Reading is not affected: texts, statuses and averages stored before the flag was set can still
// be fetched.
bool GlobalConsole::FullOptimization = false;

namespace {

// The pointer is atomic so that Instance() normally needs no lock; the mutex orders creation and
// deletion.
QAtomicPointer<GlobalConsole> s_instance;
QMutex s_instanceMutex;

} // namespace

QString ConsoleEntry::toString() const
{
    if (type.isEmpty())
        return time + QLatin1Char(' ') + message;
    return time + QLatin1Char(' ') + type + QLatin1Char(' ') + message;
}

GlobalConsole::GlobalConsole()
    : QObject(nullptr)
    , m_clock(Clock::system())
{
}

GlobalConsole::~GlobalConsole()
{
    clearText();
}

GlobalConsole* GlobalConsole::Instance()
{
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // finished object behind it.
    GlobalConsole* console = s_instance.loadAcquire();
    if (console)
        return console;
    QMutexLocker lock(&s_instanceMutex);
    // Looked up again because another thread may have created the console while this one waited
    // for the lock. The mutex already gives the ordering, so a relaxed load is enough.
    console = s_instance.loadRelaxed();
    if (!console) {
        console = new GlobalConsole();
        // Entries are stored on the GUI thread even when another thread writes first.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // Qt lets an object be pushed to another thread only from the one it lives in, which
            // holds here because it was just made. It is done before the pointer is published, so
            // no other thread meets the console halfway.
            if (console->thread() != app->thread())
                console->moveToThread(app->thread());
        }
        s_instance.storeRelease(console);
    }
    return console;
}

void GlobalConsole::freeData()
{
    // The pointer is emptied before the object is deleted, and deleting null does nothing, so
    // repeated calls are harmless. A later Instance() starts a new console with no entries and the
    // system clock.
    QMutexLocker lock(&s_instanceMutex);
    delete s_instance.fetchAndStoreOrdered(nullptr);
}

void GlobalConsole::writeItem(const QString& message, const QString& type, const QDateTime& time)
{
    GlobalConsole* console = Instance();
    // On the console's own thread the entry is stored before the call returns; from elsewhere it
    // appears once that thread's event loop runs.
    if (QThread::currentThread() == console->thread()) {
        console->_writeItem(message, type, time);
        return;
    }
    // stamped here: the entry keeps the time it was written, not the time it arrived
    QMetaObject::invokeMethod(console, "_writeItem", Qt::QueuedConnection, Q_ARG(QString, message),
                              Q_ARG(QString, type), Q_ARG(QDateTime, console->stamp(time)));
}

void GlobalConsole::writeLine(const QString& text, const QDateTime& time)
{
    GlobalConsole* console = Instance();
    if (QThread::currentThread() == console->thread()) {
        console->_writeLine(text, time);
        return;
    }
    // The slot is found by its name at run time, so renaming _writeLine or changing its parameter
    // types must be repeated here; the compiler does not check it.
    QMetaObject::invokeMethod(console, "_writeLine", Qt::QueuedConnection, Q_ARG(QString, text),
                              Q_ARG(QDateTime, console->stamp(time)));
}

void GlobalConsole::setClock(Clock* clock)
{
    Instance()->m_clock = clock ? clock : Clock::system();
}

QDateTime GlobalConsole::stamp(const QDateTime& time) const
{
    // A valid time passes through unchanged, which is why _writeItem() can stamp again without
    // altering the time of a queued entry.
    return time.isValid() ? time : m_clock.load()->now();
}

QString GlobalConsole::currentText() { return Instance()->_currentText(); }

void GlobalConsole::ClearText()
{
    // Reads the pointer instead of calling Instance(), so that clearing does not create a console.
    if (GlobalConsole* console = s_instance.loadAcquire())
        console->clearText();
}

void GlobalConsole::enableLogging(bool on, QString path) { Instance()->_enableLogging(on, path); }
void GlobalConsole::disableType(QString type, bool disabled) { Instance()->_disableType(type, disabled); }
double GlobalConsole::countAverage(QString name, double value, int window) { return Instance()->_countAverage(name, value, window); }
double GlobalConsole::getAverage(QString name) { return Instance()->_getAverage(name); }
QList<QString> GlobalConsole::getAverageNames() { return Instance()->_getAverageNames(); }
void GlobalConsole::setStatus(QString name, QString value) { Instance()->_setStatus(name, value); }
QString GlobalConsole::getStatus(QString name) { return Instance()->_getStatus(name); }
void GlobalConsole::clearStatus(QString name) { Instance()->_clearStatus(name); }
QList<QString> GlobalConsole::getStatusNames() { return Instance()->_getStatusNames(); }

void GlobalConsole::clearText()
{
    // The list owns its entries through raw pointers. qDeleteAll leaves those pointers in the
    // list, so it has to be emptied right after.
    qDeleteAll(m_entries);
    m_entries.clear();
}

void GlobalConsole::_writeItem(QString message, QString type, QDateTime date)
{
    if (FullOptimization)
        return;
    // Entries without a type cannot be disabled. Others are matched without regard to case, so a
    // disabled "net" also stops "NET".
    if (!type.isEmpty()) {
        for (const QString& disabled : std::as_const(m_disabledTypes)) {
            if (disabled.compare(type, Qt::CaseInsensitive) == 0)
                return;
        }
    }
    auto* entry = new ConsoleEntry{stamp(date).toString(QStringLiteral("hh:mm:ss.zzz")), type, message};
    m_entries.append(entry);
    const QString text = entry->toString();
    if (m_logging)
        NLogger::LogToFile(type, message, m_logPath);
    emit newEntry(text);
    // Tags are taken out for the debug output only: "<b>lost</b> link" is printed as "lost link",
    // while the stored entry, the log file and the signal keep them.
    if (text.contains(QLatin1Char('<')) && text.contains(QLatin1Char('>'))) {
        static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
        QString plain = text;
        plain.remove(markup);
        qCDebug(lcCore).noquote() << plain;
    } else {
        qCDebug(lcCore).noquote() << text;
    }
}

void GlobalConsole::_writeLine(QString text, QDateTime date)
{
    _writeItem(text, QString(), date);
}

void GlobalConsole::_disableType(QString type, bool disabled)
{
    const qsizetype at = m_disabledTypes.indexOf(type);
    // A type is listed once however often it is disabled, so a single enabling call removes it.
    if (disabled && at < 0)
        m_disabledTypes.append(type);
    else if (!disabled && at >= 0)
        m_disabledTypes.removeAt(at);
}

QString GlobalConsole::_currentText() const
{
    QString text;
    // Entries are stored oldest first and shown newest first.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
        text += m_entries.at(i)->toString() + QLatin1Char('\n');
    return text;
}

void GlobalConsole::_enableLogging(bool on, QString path)
{
    m_logging = on;
    m_logPath = path.isEmpty() ? NLogger::standardLogFilePath() : path;
}

// Running average that needs no stored history. With a window of 3, the values 10, 20, 30 and 40
// give 10, 15, 20 and then (2 * 20 + 40) / 3 = 26.67: once the count reaches the window, older
// values fade instead of dropping out. A window below 2 counts as 1 and returns the value itself.
double GlobalConsole::_countAverage(QString name, double value, int window)
{
    if (FullOptimization)
        return 0.0;
    const int w = window < 2 ? 1 : window;
    // Must be asked before the lookup below, which inserts a missing name.
    const bool isNew = !m_averages.contains(name);
    AverageCounter& counter = m_averages[name];
    if (isNew) {
        counter = AverageCounter{1, value, w};
    } else {
        counter.window = w;
        counter.count = counter.count < w ? counter.count + 1 : w;
        counter.average = ((counter.count - 1) * counter.average + value) / counter.count;
    }
    // Copied before the signals, so a slot that counts the same name again cannot change what this
    // call returns.
    const double average = counter.average;
    emit updatedAverage(name, average);
    if (isNew)
        emit newAverageName(name);
    return average;
}

double GlobalConsole::_getAverage(QString name) const
{
    // An unknown name yields 0.0 from a default counter and is not added to the map.
    return m_averages.value(name).average;
}

QList<QString> GlobalConsole::_getAverageNames() const
{
    return m_averages.keys();
}

void GlobalConsole::_setStatus(QString name, QString value)
{
    if (FullOptimization)
        return;
    const bool isNew = !m_statuses.contains(name);
    m_statuses.insert(name, value);
    emit updatedStatus(name, value);
    if (isNew)
        emit newStatusName(name);
}

QString GlobalConsole::_getStatus(QString name) const
{
    return m_statuses.value(name);
}

void GlobalConsole::_clearStatus(QString name)
{
    if (FullOptimization)
        return;
    // An empty name clears every status, and statusCleared then carries that empty name. A name
    // set again after clearing counts as new and is announced by newStatusName once more.
    if (name.isEmpty())
        m_statuses.clear();
    else
        m_statuses.remove(name);
    emit statusCleared(name);
}

QList<QString> GlobalConsole::_getStatusNames() const
{
    return m_statuses.keys();
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(int value)
{
    GlobalConsole::writeItem(QString::number(value));
    return *this;
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(short value)
{
    GlobalConsole::writeItem(QString::number(value));
    return *this;
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(char value)
{
    // A char is written as its number, so 'A' gives "65".
    GlobalConsole::writeItem(QString::number(int(value)));
    return *this;
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(const QString& value)
{
    GlobalConsole::writeItem(value);
    return *this;
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(const char* value)
{
    // A null pointer still writes an entry, with an empty text.
    GlobalConsole::writeItem(value ? QString::fromUtf8(value) : QString());
    return *this;
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(float value)
{
    // Six significant digits: 3.14159265 becomes "3.14159".
    GlobalConsole::writeItem(QString::number(value, 'g', 6));
    return *this;
}

GlobalConsoleWriter& GlobalConsoleWriter::operator<<(double value)
{
    GlobalConsole::writeItem(QString::number(value, 'g', 6));
    return *this;
}

GlobalConsoleWriter& otDebug()
{
    // The writer holds no state, so one shared object serves all callers.
    static GlobalConsoleWriter writer;
    return writer;
}
