/*
 * Supplies the defaults of a plain script item and the factory that turns a class name into an
 * item object. Derived items override the virtual methods, so callers can ask any item for its
 * icon, duration or visibility. itemClassNames() and create() work on the same names and must be
 * changed together.
 */
#include "stimulus/vezuvedoitem.h"

#include "stimulus/vezuvedoimagesequence.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedotextsequence.h"
#include "stimulus/vezuvedovideoitem.h"

#include <QCoreApplication>
#include <QMetaType>

#define SETTINGS_KEY_CLASS VezuVedoItem
SETTINGS_KEY_TRANSLATED_DEFINITIONS(STIMULUS_ITEM_KEYS)

VezuVedoItem::VezuVedoItem(QObject* parent)
    : OTSettings(QString(), false, parent, OTSettings::XML)
{
    // Captions follow the language of the session, which changes only with a restart.
    if (tr_Label.isEmpty())
        retranslate();
}

QString VezuVedoItem::iconPath()
{
    return QStringLiteral(":/resources/icons/stim-pack/stim-pack-plain.svg");
}

QString VezuVedoItem::autoDescription()
{
    return QString();
}

double VezuVedoItem::computedDurationSeconds()
{
    // The manager's own timing asks for this value, in seconds, when it has no player.
    return m_Duration.value;
}

bool VezuVedoItem::isVisual()
{
    return true;
}

QString VezuVedoItem::displayName(const QString& className)
{
    // The name is looked up at run time, and Qt returns it unchanged when there is no translation.
    return QCoreApplication::translate("Generic", className.toUtf8().constData());
}

QStringList VezuVedoItem::itemClassNames()
{
    return {QStringLiteral("VezuVedoItem"), QStringLiteral("VezuVedoItemTextOrImage"),
            QStringLiteral("VezuVedoImageSequence"), QStringLiteral("VezuVedoTextSequence"),
            QStringLiteral("VezuVedoVideoItem")};
}

VezuVedoItem* VezuVedoItem::create(const QString& className, QObject* parent)
{
    // The second name is accepted here but is absent from itemClassNames(), so it can be read but
    // is not offered.
    if (className == QLatin1String("VezuVedoImageSequence") || className == QLatin1String("VezuVedoItemImageSequence"))
        return new VezuVedoImageSequence(parent);
    if (className == QLatin1String("VezuVedoTextSequence"))
        return new VezuVedoTextSequence(parent);
    if (className == QLatin1String("VezuVedoItemTextOrImage"))
        return new VezuVedoItemTextOrImage(parent);
    if (className == QLatin1String("VezuVedoItem"))
        return new VezuVedoItem(parent);
    if (className == QLatin1String("VezuVedoVideoItem"))
        return new VezuVedoVideoItem(parent);
    // Names are matched exactly, case included, and callers must expect null for any other.
    return nullptr;
}

void VezuVedoItem::registerTypes()
{
    // The static initializer registers the names on the first call, and later calls find it done.
    static const bool done = [] {
        QMetaType::registerNormalizedTypedef("ShortAlignment", QMetaType::fromType<VezuVedoItem::ShortAlignment>());
        QMetaType::registerNormalizedTypedef("FileSequenceLabelFormat",
                                             QMetaType::fromType<VezuVedoImageSequence::FileSequenceLabelFormat>());
        return true;
    }();
    Q_UNUSED(done)
}

void VezuVedoItem::retranslate()
{
    SETTINGS_KEY_TRANSLATE(STIMULUS_ITEM_KEYS)
}

#undef SETTINGS_KEY_CLASS
