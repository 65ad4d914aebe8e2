/*
 * Keeps the lists of subject and experiment cards found below a set of folders, answers filtered
 * and sorted queries on them, and moves experiment folders between subjects. A rebuild walks the
 * folders, takes unchanged cards from the maps of the previous scan, and then settles which
 * subject is current by its GUID. That GUID is also kept in the settings, so the choice outlasts a
 * run. Moves change the disk but not the lists, which follow at the next rebuild.
 */
#include "studio/sigmoradatabase.h"

#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "studio/experimentinfo.h"
#include "studio/studiolog.h"
#include "studio/subjectinfo.h"

#include "core/abstractsettings.h"
#include "core/fileutilities.h"
#include "settings/metadescription.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

const QString kLastUserGuid = QStringLiteral("LastUserGuid");

// Works out the sort text once per card, then sorts on it. The order is that of text, not of
// numbers: "10" comes before "9".
template<typename Card>
QList<Card*> sortedCards(QList<Card*> cards, QString key, const QString& fallback, bool ascending,
                         const std::function<QString(Card*, const QString&)>& text)
{
    // The first card stands for all of them, being of the same type; a key it does not know is
    // replaced by the fallback.
    if (!cards.isEmpty() && !cards.first()->getPropertyByName(key))
        key = fallback;
    QList<QPair<QString, Card*>> keyed;
    keyed.reserve(cards.size());
    for (Card* card : cards)
        keyed.append({text(card, key), card});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Card*> result;
    result.reserve(keyed.size());
    for (const auto& entry : keyed)
        result.append(entry.second);
    // Turning the whole list round also turns cards with equal keys: A and B with the same text
    // come out as B, A when descending.
    if (!ascending)
        std::reverse(result.begin(), result.end());
    return result;
}

// A property the card lacks gives empty text, which sorts first when ascending.
QString propertyText(OTSettings* card, const QString& key)
{
    MetaDescription* d = card->getPropertyByName(key);
    return d ? card->getValue(key).toString() : QString();
}

// Copies the tree, remembering what it made so a failed copy can be taken back whole.
bool copyTree(const QString& source, const QString& destination, QStringList& madeFolders, QStringList& madeFiles)
{
    if (!QFileInfo::exists(destination)) {
        if (!FileUtilities::createIfNotExists(destination))
            return false;
        // Noted before its contents are copied, so parents stand before their children in the
        // list. A folder that was there already is not noted and so is never taken back.
        madeFolders.append(destination);
    }
    // Hidden and system entries must be copied too, because the source folder is deleted after a
    // successful copy.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        // Linked folders are not entered, so the walk cannot leave the tree or run in a circle.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!copyTree(entry.absoluteFilePath(), target, madeFolders, madeFiles))
                return false;
            continue;
        }
        // An existing file is never overwritten: its copy counts as failed.
        if (!QFile::copy(entry.absoluteFilePath(), target))
            return false;
        // Noted only after the copy succeeded: a file that was already at the target and made the
        // copy fail is not in the list, so takeBack does not delete it.
        madeFiles.append(target);
    }
    return true;
}

// Card files below a folder in the order the file helpers list them: a folder's own files by name
// ignoring letter case, then each subfolder in the same order; hidden entries skipped, linked
// folders not entered. One directory read per folder, and the file facts come with it.
void findCards(const QString& folder, const QStringList& suffixes, QFileInfoList& found)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        for (const QString& suffix : suffixes) {
            if (entry.fileName().endsWith(suffix, Qt::CaseInsensitive)) {
                found.append(entry);
                // One matching suffix is enough; going on could list the same file twice.
                break;
            }
        }
    }
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            findCards(entry.absoluteFilePath(), suffixes, found);
    }
}

// Files go first, then folders from the last made to the first, so children go before parents.
// rmdir removes only empty folders, so one that has meanwhile received something else stays.
void takeBack(const QStringList& madeFolders, const QStringList& madeFiles)
{
    for (const QString& file : madeFiles)
        QFile::remove(file);
    for (auto it = madeFolders.crbegin(); it != madeFolders.crend(); ++it)
        QDir().rmdir(*it);
}

} // namespace

SigmoraDatabase::SigmoraDatabase(QString baseFolder, QObject* parent)
    : QObject(parent)
    , m_baseFolder(baseFolder)
{
    // Only notes the folder; there are no cards until the first rebuild. The GUID read below waits
    // for that scan to find its card.
    addFolder(baseFolder, false);
    if (AbstractSettings* s = settings())
        m_currentGuid = s->getValue(kLastUserGuid).toString();
}

// Returns the card object for a file and enters it in the map of the running scan. As that map
// later replaces the previous one, files that have vanished drop out of it, while their card
// objects are not deleted. A changed file gets a new object; the old one is not refreshed.
template<typename Card>
Card* SigmoraDatabase::cardFor(const QFileInfo& info, const QHash<QString, Known<Card>>& previous,
                               QHash<QString, Known<Card>>& next)
{
    const QString path = info.absoluteFilePath();
    const auto it = previous.constFind(path);
    // Unchanged on disk and still pointing at that file: the object read last time is this card.
    if (it != previous.cend() && it->size == info.size() && it->modified == info.lastModified()
        && it->card->getFilepath() == path) {
        next.insert(path, *it);
        return it->card;
    }
    auto* card = new Card(path);
    card->reload();
    // Size and time are read again after loading, so that if loading itself touched the file, the
    // next scan does not take it for changed.
    const QFileInfo after(path);
    next.insert(path, Known<Card>{card, after.size(), after.lastModified()});
    return card;
}

void SigmoraDatabase::setSettings(AbstractSettings* value)
{
    m_settings = value;
    // A current subject keeps its GUID; the stored one matters only while none is chosen.
    if (!m_currentSubject && m_settings)
        m_currentGuid = m_settings->getValue(kLastUserGuid).toString();
}

AbstractSettings* SigmoraDatabase::settings() const
{
    if (m_settings)
        return m_settings;
    // There may be no model, so callers must check the answer for null.
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    return model ? model->settings() : nullptr;
}

void SigmoraDatabase::addFolder(QString folder, bool rebuildNow)
{
    folder = folder.trimmed();
    if (folder.isEmpty())
        return;
    // Letter case is ignored: "D:/Data" and "d:/data" are one folder, and the spelling added first
    // stays.
    const bool known = std::any_of(m_folders.cbegin(), m_folders.cend(), [&folder](const QString& f) {
        return f.compare(folder, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        m_folders.append(folder);
    // Also rescans when the folder was known already, but not for a blank name, which returned
    // above.
    if (rebuildNow)
        rebuild(true, true);
}

void SigmoraDatabase::setFolders(QStringList folders)
{
    clear();
    // The base folder stays in the list whatever the caller passes, and comes first.
    addFolder(m_baseFolder, true);
    for (const QString& folder : folders)
        addFolder(folder, false);
    rebuild(true, true);
}

// The maps of known cards are kept, so the next scan hands out the same objects for unchanged
// files. The current subject is not touched either.
void SigmoraDatabase::clear()
{
    m_folders.clear();
    m_subjects.clear();
    m_experiments.clear();
}

// Experiments are scanned anew with either flag; subjects only with the first. With both false
// nothing is read, and just onRebuild is sent.
void SigmoraDatabase::rebuild(bool subjects, bool experiments)
{
    if (subjects) {
        m_subjects.clear();
        m_knownGuids.clear();
    }
    if (subjects || experiments)
        m_experiments.clear();

    SubjectInfo* candidate = nullptr;
    QHash<QString, Known<SubjectInfo>> knownSubjects;
    QHash<QString, Known<ExperimentInfo>> knownExperiments;
    const QString subjectSuffix = QLatin1Char('.') + SubjectInfo::SUBJECT_INFO_EXT;
    const QString experimentSuffix = QLatin1Char('.') + ExperimentInfo::EXPERIMENT_INFO_EXT;
    for (const QString& folder : std::as_const(m_folders)) {
        if (!subjects && !experiments)
            break;
        // One walk of the tree finds both kinds; each keeps its own order.
        QFileInfoList files;
        // A folder that cannot be reached now is skipped but stays in the list, so its cards
        // return with a later scan.
        if (QFileInfo(folder).isDir())
            findCards(QFileInfo(folder).absoluteFilePath(), {subjectSuffix, experimentSuffix}, files);
        if (subjects) {
            for (const QFileInfo& file : std::as_const(files)) {
                if (!file.fileName().endsWith(subjectSuffix, Qt::CaseInsensitive))
                    continue;
                SubjectInfo* card = cardFor(file, m_knownSubjects, knownSubjects);
                m_subjects.append(card);
                const QString guid = card->getGUID();
                if (!m_knownGuids.contains(guid))
                    m_knownGuids.append(guid);
                // If several cards carry the current GUID, the one found last becomes current.
                if (guid == m_currentGuid)
                    candidate = card;
            }
        }
        for (const QFileInfo& file : std::as_const(files)) {
            if (file.fileName().endsWith(experimentSuffix, Qt::CaseInsensitive))
                m_experiments.append(cardFor(file, m_knownExperiments, knownExperiments));
        }
    }
    // Replaced only after all folders are done, since cardFor looks up the previous scan until
    // then. Without a subject scan the old map must stay, or its objects would be made anew next
    // time.
    if (subjects)
        m_knownSubjects = knownSubjects;
    if (subjects || experiments)
        m_knownExperiments = knownExperiments;
    // Sent before the current subject is settled: listeners see the new lists, but
    // currentSubject() still gives the card from before the scan.
    emit onRebuild();
    if (subjects) {
        // Listeners learn of a rescan of the current subject also when its card kept its object.
        const bool same = candidate && candidate == m_currentSubject;
        // With no card found, a subject that was current is dropped and its stored GUID emptied.
        // If none was current yet, the call returns early and the GUID goes on waiting for a later
        // scan.
        setCurrentSubject(candidate);
        if (same)
            emit currentSubjectChanged();
    }
}

void SigmoraDatabase::rebuildExperiments()
{
    rebuild(false, true);
}

void SigmoraDatabase::setCurrentSubject(SubjectInfo* card)
{
    if (card == m_currentSubject)
        return;
    // Card, GUID and settings are all updated before the signal, so listeners read matching
    // values.
    m_currentSubject = card;
    m_currentGuid = card ? card->getGUID() : QString();
    if (AbstractSettings* s = settings())
        s->setValue(kLastUserGuid, m_currentGuid);
    emit currentSubjectChanged();
}

void SigmoraDatabase::setCurrentSubjectByGuid(QString guid)
{
    // No subject chosen ("Incognito") is a choice too: the GUID the last run left must not stand in for it,
    // or a recording made while the box says "Incognito" is filed under that last subject.
    if (guid.isEmpty() && !m_currentSubject && !m_currentGuid.isEmpty()) {
        m_currentGuid.clear();
        if (AbstractSettings* s = settings())
            s->setValue(kLastUserGuid, m_currentGuid);
        emit currentSubjectChanged();
        return;
    }
    // A GUID that no card has gives null here, which leaves no subject current.
    setCurrentSubject(subjectByGuid(guid));
}

// Compares with letter case and returns the first match in scan order, or null.
SubjectInfo* SigmoraDatabase::subjectByGuid(QString guid) const
{
    for (SubjectInfo* card : m_subjects) {
        if (card->getGUID() == guid)
            return card;
    }
    return nullptr;
}

QList<SubjectInfo*> SigmoraDatabase::subjects(QMap<QString, QVariant> filters, QString sortKey, bool ascending) const
{
    QList<SubjectInfo*> selected;
    for (SubjectInfo* card : m_subjects) {
        if (card->hasFilter(filters))
            selected.append(card);
    }
    return sortedCards<SubjectInfo>(selected, sortKey, QStringLiteral("FullName"), ascending,
                                    [](SubjectInfo* card, const QString& key) {
                                        // The full name comes from the card's own method rather
                                        // than from a property of that name.
                                        return key == QLatin1String("FullName") ? card->fullName()
                                                                                : propertyText(card, key);
                                    });
}

// Picks experiments in two steps, first by subject and then by filters. The subject is "*" for
// all, "Group" for cards with several users, empty for those of no known subject, or else a GUID.
QList<ExperimentInfo*> SigmoraDatabase::experiments(QString subject, QMap<QString, QVariant> filters, QString sortKey,
                                                    bool ascending) const
{
    subject = subject.trimmed();
    QList<ExperimentInfo*> selected;
    for (ExperimentInfo* card : m_experiments) {
        // This text can hold more than one GUID, hence the tests for containing instead of
        // equality.
        const QString guids = card->getSubjectGuid();
        bool take = false;
        if (subject == QLatin1String("*")) {
            take = true;
        } else if (subject == QLatin1String("Group") && card->hasMultipleUsers()) {
            take = true;
        } else if (subject.isEmpty()) {
            // Takes experiments without a GUID and those whose subjects have no card. With A1 and
            // B2 known, a card holding C3 is taken, while one holding both A1 and C3 is not. The
            // known GUIDs are those of the last subject scan.
            take = guids.isEmpty() || std::none_of(m_knownGuids.cbegin(), m_knownGuids.cend(), [&guids](const QString& g) {
                       return guids.contains(g, Qt::CaseInsensitive);
                   });
        } else {
            take = guids.contains(subject, Qt::CaseSensitive);
        }
        if (take)
            selected.append(card);
    }
    QList<ExperimentInfo*> filtered;
    for (ExperimentInfo* card : selected) {
        if (card->hasFilters(filters))
            filtered.append(card);
    }
    return sortedCards<ExperimentInfo>(filtered, sortKey, QStringLiteral("DateTime"), ascending,
                                       [](ExperimentInfo* card, const QString& key) { return propertyText(card, key); });
}

// Tries a quick rename first and otherwise copies the tree and then deletes the source. The source
// is not touched until the copy is complete, so a failure leaves the experiment where it was.
QString SigmoraDatabase::moveExperimentToFolder(ExperimentInfo* card, QString folder)
{
    if (!card)
        return QString();
    const QString source = card->basePath();
    const QString name = QDir(source).dirName();
    const QString destination = FileUtilities::FolderSlash(folder) + name;
    // Cleaned absolute paths make spellings such as "a/../b/" and "b" comparable. The slash added
    // in the test below keeps "/data/ab" from counting as inside "/data/a".
    const QString sourceClean = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    const QString destinationClean = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    // Onto itself or into itself: nothing to move, and a copy would never end.
    if (destinationClean == sourceClean || destinationClean.startsWith(sourceClean + QLatin1Char('/')))
        return source;

    bool moved = false;
    if (!QFileInfo::exists(destination)) {
        // A rename does not create missing parent folders, so the parent is made first.
        FileUtilities::createIfNotExists(QFileInfo(destinationClean).absolutePath());
        moved = QDir().rename(sourceClean, destinationClean);
    }
    // Reached when the target folder exists or the rename failed, as it can between drives.
    // Copying into an existing folder adds to it, and the first file name already in use there
    // ends the move.
    if (!moved) {
        QStringList madeFolders, madeFiles;
        if (!copyTree(sourceClean, destinationClean, madeFolders, madeFiles)) {
            takeBack(madeFolders, madeFiles);
            return source;
        }
        // What counts is that the folder is gone, even if the removal reported a failure.
        const bool removed = QDir(sourceClean).removeRecursively() || !QFileInfo::exists(sourceClean);
        if (!removed) {
            // The complete copy is the experiment now; what could not be removed stays behind.
            qCWarning(lcStudio).noquote() << "The old folder of a moved experiment could not be removed:" << name;
        }
    }
    qCDebug(lcStudio) << "Experiment moved:" << name;
    // The card object still has its old path; a rebuild finds the card file at the new one.
    return destination;
}

QString SigmoraDatabase::moveExperimentToSubject(ExperimentInfo* card, SubjectInfo* subject)
{
    if (!card || !subject)
        return QString();
    // An empty name would make the base folder itself the target, so the move is refused.
    const QString folderName = subject->folderName();
    if (folderName.isEmpty())
        return QString();
    // Subject folders lie directly below the base folder, even when the subject's card was found
    // in another one.
    const QString target = FileUtilities::FolderSlash(FileUtilities::FolderSlash(m_baseFolder) + folderName);
    FileUtilities::createIfNotExists(target);
    // The move answers with this exact path only on success. An experiment already in the folder
    // gets its old path back, with a "/" at the end, and so counts as not moved.
    const QString expected = target + QDir(card->basePath()).dirName();
    if (moveExperimentToFolder(card, target) != expected)
        return QString();
    return target;
}

QString SigmoraDatabase::moveExperimentToSubject(ExperimentInfo* card, QString guid)
{
    SubjectInfo* subject = subjectByGuid(guid);
    if (!subject)
        return QString();
    return moveExperimentToSubject(card, subject);
}

QString SigmoraDatabase::moveExperimentToCurrentSubject(ExperimentInfo* card)
{
    // Without a current subject this passes null, and the answer is empty text.
    return moveExperimentToSubject(card, m_currentSubject);
}
