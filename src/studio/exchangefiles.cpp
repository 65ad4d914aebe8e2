/*
 * Carries out folder and file requests confined to one exchange folder. attach() wires a command
 * to the entries: handle() works from arguments alone, handleBody() from a body held in memory,
 * and openUpload() hands out a sink for bytes that come in pieces. Path arguments pass through
 * insidePath(), which follows links before it compares a path with the folder. Writes of all three
 * kinds end in an Upload, which counts bytes against the limit and puts its QSaveFile in place
 * only in finish(). The limit is held as a function, so it is not fixed at construction.
 */
#include "studio/exchangefiles.h"

#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "studio/abstractgridstudiomodel.h"
#include "studio/abstractgridstudiosettings.h"
#include "studio/htwscommand.h"
#include "studio/studiocommands.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>
#include <QStringList>

namespace {

const QString kCreateFolder = QStringLiteral("createFolder");
const QString kCleanFolder = QStringLiteral("cleanFolder");
const QString kWriteFile = QStringLiteral("writeFile");
const QString kFilename = QStringLiteral("filename");
const QString kFilebody = QStringLiteral("filebody");
const QString kRemoveFile = QStringLiteral("removeFile");
const QString kFolder = QStringLiteral("folder");
const QString kNonRecursive = QStringLiteral("nonrecursive");
const QString kExt = QStringLiteral("ext");
// Used when there is no model, no settings object or no limit function; 512 MB come to 536870912
// bytes.
constexpr qint64 kDefaultLimitMB = 512;
// Links pointing at links: beyond this many steps the path counts as leading nowhere.
constexpr int kMaxLinkSteps = 32;

// A base that already ends in a slash, such as the root, gets no second one: "/" with {"a", "b"}
// gives "/a/b".
QString joined(const QString& base, const QStringList& tail)
{
    if (tail.isEmpty())
        return base;
    return (base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/')) + tail.join(QLatin1Char('/'));
}

// Where a path really leads once every link on it is followed, also through parts that do not exist
// yet (which a write would create); empty when a link leads nowhere resolvable.
QString resolved(const QString& path, int steps = 0)
{
    // The count grows by one for each link followed, so two links that point at each other end
    // here instead of recursing for ever.
    if (steps > kMaxLinkSteps)
        return QString();
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList tail;
    // Climbs from the full path towards the root until it meets a link or a part that exists,
    // keeping the passed names in tail. If only /srv/files exists, /srv/files/new/a.txt stops
    // there with tail {"new", "a.txt"}, which is put back behind the canonical folder.
    for (;;) {
        const QFileInfo info(current);
        // Has to come before exists(), which follows links and is false for one whose target is
        // missing. Such a link would otherwise count as a name not created yet, although it leads
        // elsewhere.
        if (info.isSymLink()) {
            const QString target = info.symLinkTarget();
            if (target.isEmpty())
                return QString();
            const QString real = resolved(target, steps + 1);
            return real.isEmpty() ? QString() : joined(real, tail);
        }
        if (info.exists()) {
            const QString canonical = info.canonicalFilePath();
            return canonical.isEmpty() ? QString() : joined(canonical, tail);
        }
        // The root is its own parent, which ends the climb.
        const QString parent = info.absolutePath();
        if (parent == current)
            return joined(current, tail);
        tail.prepend(info.fileName());
        current = parent;
    }
}

// Judges the text itself, because a Unix system takes "C:/a" or "\a" for relative names.
bool isAbsoluteText(const QString& text)
{
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\')))
        return true;
    // A drive letter, as a peer on Windows would name a file.
    return text.size() >= 2 && text.at(1) == QLatin1Char(':') && text.at(0).isLetter();
}

// The size of the bytes a base64 text stands for, known before decoding it.
qint64 decodedSize(const QByteArray& text)
{
    // Four characters stand for three bytes, less one for each '=' at the end: "QQ==" gives 4 * 3
    // / 4 - 2 = 1. Line breaks would be counted as well, so the caller strips them first.
    qint64 padding = 0;
    for (qsizetype i = text.size() - 1; i >= 0 && padding < 2 && text.at(i) == '='; --i)
        ++padding;
    return qMax<qint64>(0, qint64(text.size()) * 3 / 4 - padding);
}

// The result is false in every case, so a caller can log the reason and fail in one return
// statement.
bool refuse(const QString& why)
{
    GlobalConsole::writeLine(QStringLiteral("existingfiles: ") + why);
    return false;
}

// A file's bytes as they come, into the file aside of its place; without a file they are dropped.
class Upload : public HTWSBodySink
{
public:
    Upload(std::unique_ptr<QSaveFile> file, qint64 limit, QString name)
        : m_file(std::move(file))
        , m_limit(limit)
        , m_name(std::move(name))
    {
    }
    void write(const char* data, qint64 size) override
    {
        // Also the state after a failure: once m_file is dropped, later pieces are ignored and
        // finish() reports false.
        if (!m_file)
            return;
        // Counted before writing, so the piece that crosses the limit is not written; a file of
        // exactly the limit still passes.
        m_size += size;
        if (m_size > m_limit) {
            refuse(QStringLiteral("\"%1\" is larger than the limit of %2 bytes").arg(m_name).arg(m_limit));
            m_file.reset();
        } else if (m_file->write(data, size) != size) {
            m_file.reset();
        }
    }
    bool finish(QJsonObject&) override { return m_file && FileUtilities::commitWhole(*m_file); }

private:
    // dropped unfinished, the file aside goes and the one in place stays
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_limit;
    QString m_name;
    qint64 m_size = 0;
};

} // namespace

ExchangeFiles::ExchangeFiles(QString folder, std::function<qint64()> limitBytes, QObject* parent)
    : QObject(parent)
    , m_folder(FileUtilities::FolderSlash(folder))
    , m_limitBytes(std::move(limitBytes))
{
}

// The ExchangeFiles object is a child of the command and is deleted with it, so the handlers that
// capture it need no other owner.
ExistingFiles* ExchangeFiles::createCommand(QObject* parent)
{
    auto* command = new ExistingFiles(parent);
    auto* files = new ExchangeFiles(modelFolder(), &ExchangeFiles::modelLimitBytes, command);
    files->attach(command);
    return command;
}

QString ExchangeFiles::modelFolder()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    if (!model || model->httpFolder().isEmpty())
        return QString();
    return FileUtilities::FolderSlash(model->httpFolder()) + QStringLiteral("files/");
}

// The sum is done in 64 bits; a setting of 4096 MB gives 4294967296, which an int could not hold.
qint64 ExchangeFiles::modelLimitBytes()
{
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    const qint64 megabytes = model && model->gridSettings() ? model->gridSettings()->getServerFileLimitMB()
                                                            : kDefaultLimitMB;
    return megabytes * 1024 * 1024;
}

qint64 ExchangeFiles::limitBytes() const
{
    return m_limitBytes ? m_limitBytes() : kDefaultLimitMB * 1024 * 1024;
}

void ExchangeFiles::attach(ExistingFiles* command)
{
    // a file's bytes come as the request body, large ones as they come
    command->setBodyLimit(m_limitBytes);
    // No size is passed on here, so openUpload() sees -1 and the limit is enforced by Upload while
    // the bytes arrive.
    command->setBodySink([this](const QMap<QString, QString>& args) { return openUpload(args); });
    command->setHandler(this, [this](QJsonObject& result, QMap<QString, QString>& args) { return handle(result, args); });
    command->setBodyHandler(this, [this](QJsonObject& result, QMap<QString, QString>& args, QByteArray& body) {
        return handleBody(result, args, body);
    });
}

QString ExchangeFiles::insidePath(const QString& relative) const
{
    // Any ".." in the text is refused, even inside a name such as "a..b". An empty relative path
    // is accepted and means the exchange folder itself.
    if (m_folder.isEmpty() || relative.contains(QLatin1String("..")) || relative.contains(QChar(0))
        || isAbsoluteText(relative))
        return QString();
    const QString path = QDir::cleanPath(m_folder + relative);
    // Both sides are resolved, as the exchange folder may itself be reached through a link and
    // would then never match a resolved path.
    const QString root = resolved(m_folder);
    const QString real = resolved(path);
    if (root.isEmpty() || real.isEmpty())
        return QString();
    // The slash belongs to the comparison: without it "/srv/files2/a" would count as inside
    // "/srv/files".
    if (real != root && !real.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')))
        return QString();
    // The path is returned with its links unresolved, so that removeFile() acts on a link and not
    // on its target.
    return path;
}

// Checks the path arguments that are present, including those the request will not use, so one bad
// path refuses the whole request.
bool ExchangeFiles::pathsInside(const QMap<QString, QString>& args) const
{
    for (const QString& key : {kCreateFolder, kCleanFolder, kFilename, kRemoveFile, kFolder}) {
        if (args.contains(key) && insidePath(args.value(key)).isEmpty())
            return refuse(QStringLiteral("the path \"%1\" leads outside the exchange folder").arg(args.value(key)));
    }
    return true;
}

// Only the first action found is done, in the order below. A write request that lacks its name or
// body is not an error here: it falls through to removal or, failing that, to the listing.
bool ExchangeFiles::handle(QJsonObject& result, QMap<QString, QString>& args)
{
    if (!pathsInside(args))
        return false;
    if (args.contains(kCreateFolder))
        return createFolder(args.value(kCreateFolder));
    if (args.contains(kCleanFolder))
        return cleanFolder(args.value(kCleanFolder));
    if (args.contains(kWriteFile) && args.contains(kFilename) && args.contains(kFilebody)) {
        QByteArray text = args.value(kFilebody).toLatin1();
        // The strict decoding below stops at any foreign character, so the line breaks of wrapped
        // base64 have to go first.
        text.replace('\r', QByteArray()).replace('\n', QByteArray());
        const qint64 limit = limitBytes();
        // Compared before decoding, so an oversized body never takes up a second buffer.
        if (decodedSize(text) > limit)
            return refuse(QStringLiteral("\"%1\" would be larger than the limit of %2 bytes")
                              .arg(args.value(kFilename))
                              .arg(limit));
        const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return refuse(QStringLiteral("the body of \"%1\" is not base64").arg(args.value(kFilename)));
        return writeFile(args.value(kFilename), *decoded);
    }
    if (args.contains(kRemoveFile))
        return removeFile(args.value(kRemoveFile));
    return list(result, args);
}

bool ExchangeFiles::handleBody(QJsonObject& result, QMap<QString, QString>& args, QByteArray& body)
{
    // openUpload() returns a sink even for a refused request, so the pointer is never null; the
    // refusal shows in finish().
    const std::unique_ptr<HTWSBodySink> upload = openUpload(args, body.size());
    upload->write(body.constData(), body.size());
    return upload->finish(result);
}

// An unknown size of -1 passes the check below and leaves the limit to Upload, which counts what
// really comes.
std::unique_ptr<HTWSBodySink> ExchangeFiles::openUpload(const QMap<QString, QString>& args, qint64 size) const
{
    if (!pathsInside(args) || !args.contains(kWriteFile) || !args.contains(kFilename))
        return std::make_unique<Upload>(nullptr, 0, QString());
    const QString name = args.value(kFilename);
    // too large is refused before anything is made for it
    if (size > limitBytes()) {
        refuse(QStringLiteral("\"%1\" is larger than the limit of %2 bytes").arg(name).arg(limitBytes()));
        return std::make_unique<Upload>(nullptr, 0, QString());
    }
    return std::make_unique<Upload>(openFile(name), limitBytes(), name);
}

bool ExchangeFiles::createFolder(const QString& relative)
{
    const QString path = insidePath(relative);
    if (path.isEmpty())
        return false;
    // The second test turns a plain file that already has this name into a failure.
    return FileUtilities::createIfNotExists(path) && QFileInfo(path).isDir();
}

bool ExchangeFiles::cleanFolder(const QString& relative)
{
    const QString path = insidePath(relative);
    if (path.isEmpty())
        return false;
    // exists() is false for a link with a missing target, so isSymLink() keeps such a link from
    // passing as nothing there.
    const QFileInfo info(path);
    // Nothing there is what cleaning leaves.
    if (!info.exists() && !info.isSymLink())
        return true;
    return FileUtilities::clearFolder(path, true);
}

// Goes through Upload like a streamed body, so the limit and the replacing as a whole hold here
// too.
bool ExchangeFiles::writeFile(const QString& relative, const QByteArray& bytes)
{
    Upload upload(openFile(relative), limitBytes(), relative);
    upload.write(bytes.constData(), bytes.size());
    QJsonObject unused;
    return upload.finish(unused);
}

// Returns null when the name is refused or the file cannot be opened; Upload takes null as a
// failed upload.
std::unique_ptr<QSaveFile> ExchangeFiles::openFile(const QString& relative) const
{
    const QString path = insidePath(relative);
    // The trailing slash is looked for in the argument, because cleanPath() has already removed it
    // from path: "a/" would otherwise write a file "a".
    if (path.isEmpty() || relative.isEmpty() || relative.endsWith(QLatin1Char('/')))
        return nullptr;
    if (QFileInfo(path).isDir())
        return nullptr;
    // The result is not needed: if the folder is still missing, open() fails below.
    FileUtilities::createIfNotExists(QFileInfo(path).absolutePath());
    // Written aside and put in place whole, so a failed write leaves the previous file as it was.
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return nullptr;
    return file;
}

bool ExchangeFiles::removeFile(const QString& relative)
{
    const QString path = insidePath(relative);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // isFile() follows links and is false for a link to a folder, hence the separate test. Folders
    // themselves are not removed here.
    if (!info.isSymLink() && !info.isFile())
        return false;
    return QFile::remove(path);
}

// Names are relative to the listed folder, not to the exchange folder: with folder "a", the file
// a/b.txt is given as "b.txt".
bool ExchangeFiles::list(QJsonObject& result, const QMap<QString, QString>& args)
{
    QString root = m_folder;
    if (args.contains(kFolder)) {
        if (insidePath(args.value(kFolder)).isEmpty())
            return false;
        root = FileUtilities::FolderSlash(root + args.value(kFolder));
    }
    QStringList suffixes;
    const bool filtered = args.contains(kExt);
    // Empty parts are kept on purpose of the match below: "txt;" gives {"txt", ""}, and the empty
    // one selects names without a suffix.
    if (filtered)
        suffixes = args.value(kExt).toLower().split(QLatin1Char(';'), Qt::KeepEmptyParts);

    QJsonArray files;
    const QDir base(root);
    // Links to folders are listed but not entered, since FollowSymlinks is not set.
    QDirIterator it(root, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                    args.contains(kNonRecursive) ? QDirIterator::NoIteratorFlags : QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Folders are filtered by name as well. With "txt" a folder "data" is left out, yet the
        // files below it are still visited.
        if (filtered) {
            const QString name = entry.fileName();
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
            if (!suffixes.contains(suffix))
                continue;
        }
        files.append(base.relativeFilePath(entry.filePath()));
    }
    result.insert(QStringLiteral("files"), files);
    return true;
}
