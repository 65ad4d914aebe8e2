/*
 * Fills a combo box with the subjects of the database and keeps its selection in step with one key
 * of a settings object. Each item carries the subject's GUID as its data, and that GUID is what
 * the setting stores. refill() does the real work: the constructor, a change of the key, a
 * database rebuild and newSubject() all lead to it. The handler that writes the user's choice back
 * is connected only at the end of refill(), so building the list does not change the setting.
 */
#include "shell/ui/combouserselect.h"

#include "core/abstractsettings.h"
#include "shell/ui/abstractdatabasedstudioview.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"
#include "widgets/mediahelper.h"
#include "widgets/npushbutton.h"
#include "widgets/uihelper.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
// Looked up anew on each use, because the model may be absent; callers have to handle null.
SigmoraDatabase* database()
{
    AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance();
    return model ? model->database() : nullptr;
}
} // namespace

ComboUserSelect::ComboUserSelect(AbstractSettings* settings, QString key, bool withIncognito, bool withNewButton,
                                 QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_key(std::move(key))
    , m_withIncognito(withIncognito)
    , m_comboConnections(QString())
    , m_connections(QString())
{
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_combo = new QComboBox(this);
    layout->addWidget(m_combo, 100);
    if (withNewButton) {
        layout->setSpacing(0);
        // Square corners where the two controls touch make the combo and the button look like one.
        m_combo->setStyleSheet(QStringLiteral("QComboBox { border-top-right-radius: 0; border-bottom-right-radius: 0 }"));
        m_newButton = UIHelper::imageButton(
            MediaHelper::iconColored(QStringLiteral(":/icons/plus.svg"), QStringLiteral("#3C0"), QStringLiteral("#303030")),
            QCoreApplication::translate("Generic", "New subject card"), QSize(24, 24), QSize(28, 28));
        m_newButton->setStyleSheet(
            QStringLiteral("QPushButton { border-top-left-radius: 0; border-bottom-left-radius: 0; border-left: 0 }"));
        connect(m_newButton, &QPushButton::clicked, this, &ComboUserSelect::newSubject);
        layout->addWidget(m_newButton);
    }
    if (settings) {
        // The signal reports changes of any property, so only the bound key causes a refill.
        m_connections << connect(settings, &AbstractSettings::propertyChanged, this, [this](QString name) {
            if (name == m_key)
                refill();
        });
    }
    if (SigmoraDatabase* db = database())
        m_connections << connect(db, &SigmoraDatabase::onRebuild, this, &ComboUserSelect::refill);
    refill();
}

ComboUserSelect::~ComboUserSelect()
{
    // The handlers use m_key and m_settings, so both sets are emptied while those members still
    // exist.
    m_comboConnections.clear();
    m_connections.clear();
}

void ComboUserSelect::newSubject()
{
    AbstractDatabasedStudioView* view = AbstractDatabasedStudioView::Instance();
    if (!view)
        return;
    QString guid;
    if (!view->newSubjectDialog(this, &guid))
        return;
    // Stored before the refill so that refill() finds the new card selected. Without a binding,
    // the refill only adds it to the list.
    if (m_settings && !m_key.isEmpty())
        m_settings->setValue(m_key, guid);
    refill();
}

void ComboUserSelect::refill()
{
    // The index handler goes first; otherwise clearing and filling the combo would write passing
    // selections to the setting.
    m_comboConnections.clear();
    m_combo->clear();
    if (m_withIncognito)
        m_combo->addItem(AbstractDatabasedStudioView::subjectIcon(nullptr),
                         QCoreApplication::translate("Generic", "Incognito user"), QString());
    const bool bound = m_settings && !m_key.isEmpty();
    const QString stored = bound ? m_settings->getValue(m_key, QVariant()).toString() : QString();
    int selected = -1;
    if (SigmoraDatabase* db = database()) {
        const QList<SubjectInfo*> subjects = db->subjects({}, QStringLiteral("name"), true);
        for (SubjectInfo* subject : subjects) {
            m_combo->addItem(AbstractDatabasedStudioView::subjectIcon(subject), subject->fullName(), subject->getGUID());
            // The item just added is the last one. With the incognito entry at 0, the second
            // subject gives 3 - 1 = 2.
            if (bound && subject->getGUID() == stored)
                selected = m_combo->count() - 1;
        }
    }
    if (m_withIncognito && stored.isEmpty())
        selected = 0;
    if (!bound)
        return;
    // -1 means that nothing matched, and the first entry is shown instead.
    m_combo->setCurrentIndex(selected < 0 ? 0 : selected);
    // A stored subject that is no longer there: what is shown becomes the choice, so the next
    // record does not go to a removed card.
    if (selected < 0 && m_combo->count() > 0) {
        const QString shown = m_combo->currentData().toString();
        if (shown != stored) {
            // This can re-enter refill() through propertyChanged. The inner call then connects the
            // index handler, and going on here would connect it twice.
            m_settings->setValue(m_key, shown);
            // The change came back through propertyChanged and refilled the list already.
            if (m_settings->getValue(m_key, QVariant()).toString() == shown)
                return;
        }
    }
    m_comboConnections << connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int) {
        if (m_settings)
            m_settings->setValue(m_key, m_combo->currentData().toString());
    });
}

void ComboUserSelect::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_newButton) {
        // The button becomes a square as high as the combo, replacing the size given at
        // construction.
        const int side = m_combo->sizeHint().height();
        m_newButton->setFixedSize(side, side);
    }
}
