/*
 * Supplies what the property views share: a horizontal layout, the link to the description's value
 * and the reset button. A derived view puts its editor in with insertEditor and reports through
 * setDefaultButtonChecked whether the value equals the default. The button's checked state holds
 * that answer, and refreshDefaultButton combines it with m_defaultButtonShown to decide whether
 * the button is visible. The description is kept as a plain pointer and has to outlive the view's
 * use of it.
 */
#include "settings/ui/basepropertyview.h"

#include "settings/abstractmetadescription.h"
#include "settings/metadescription.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

BasePropertyView::BasePropertyView(AbstractMetaDescription* description, QWidget* parent)
    : QWidget(parent)
    , m_description(description)
    , m_connections(QString())
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    if (!m_description)
        return;

    // Queued, so a change reaches the view from the event loop and not inside the call that made
    // it. It reports later changes only, so derived constructors fetch the first value themselves.
    m_connections << connect(m_description, &AbstractMetaDescription::valueChanged, this,
                             &BasePropertyView::metaValueChanged, Qt::QueuedConnection);

    if (m_description->hasDefault && m_description->allowDefault && !m_description->readOnly) {
        // A reset arrow that shows only while the value differs from its default; its place stays, so the
        // row does not move when it comes and goes.
        m_defaultButton = new QPushButton(this);
        m_defaultButton->setObjectName("propertyDefaultButton");
        m_defaultButton->setFixedSize(18, 18);
        m_defaultButton->setIconSize(QSize(14, 14));
        m_defaultButton->setFlat(true);
        m_defaultButton->setCheckable(true);
        m_defaultButton->setFocusPolicy(Qt::ClickFocus);
        m_defaultButton->setCursor(Qt::PointingHandCursor);
        // Checked means "differs from the default"; it must not look pressed for that. The application's sheet
        // keeps it bare by its name: a sheet of its own made a style for every button.
        StyleHelper::SetButtonIcon(m_defaultButton, QStringLiteral(":/icons/refresh.svg"), QStringLiteral("#FFF"));
        QSizePolicy policy = m_defaultButton->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_defaultButton->setSizePolicy(policy);
        m_defaultButton->setToolTip(tr("Set default to") + " '" + translatedSuffixOrPrefix(m_description->prefix)
                                    + m_description->defaultText + translatedSuffixOrPrefix(m_description->suffix)
                                    + "'");
        m_defaultButton->setAccessibleName(m_defaultButton->toolTip());
        m_defaultButton->setVisible(false);
        // The stretch gives the button's cell the spare width, while the left alignment keeps the
        // button next to the editor.
        m_layout->addWidget(m_defaultButton, 100, Qt::AlignLeft);
        AbstractMetaDescription* d = m_description;
        // A click first unchecks the button, which hides it through toggled, and then resets the
        // value here. The new value comes back through metaValueChanged, which sets the checked
        // state afresh.
        connect(m_defaultButton, &QPushButton::clicked, this, [d]() { d->setDefault(); });
        connect(m_defaultButton, &QPushButton::toggled, this, &BasePropertyView::refreshDefaultButton);
    }

    if (auto* meta = qobject_cast<MetaDescription*>(m_description)) {
        bool ok = false;
        // Missing or non-numeric text leaves ok false and the width untouched. This limit is for
        // the whole view, not for its editor alone.
        const int minWidth = meta->getClassInfo("MinWidth").toInt(&ok);
        if (ok)
            setMinimumWidth(minWidth);
    }
}

BasePropertyView::~BasePropertyView()
{
    m_connections.clear();
}

void BasePropertyView::showDefaultButton(bool show)
{
    m_defaultButtonShown = show;
    refreshDefaultButton();
}

// The argument is the opposite of the checked state: true, for a value at its default, unchecks
// and hides the button. Does nothing for a view without a button.
void BasePropertyView::setDefaultButtonChecked(bool atDefault)
{
    if (m_defaultButton)
        m_defaultButton->setChecked(!atDefault);
    refreshDefaultButton();
}

void BasePropertyView::refreshDefaultButton()
{
    if (m_defaultButton)
        m_defaultButton->setVisible(m_defaultButtonShown && m_defaultButton->isChecked());
}

// Three forms are handled: "!-km" gives "km" untranslated, " km" keeps its leading space and has
// only "km" looked up, and other text is looked up whole.
QString BasePropertyView::translatedSuffixOrPrefix(QString text)
{
    if (text.isEmpty())
        return text;
    if (text.startsWith("!-"))
        return text.mid(2);
    if (text.startsWith(' '))
        return " " + QCoreApplication::translate("Generic", text.mid(1).toUtf8().constData());
    return QCoreApplication::translate("Generic", text.toUtf8().constData());
}

// Position 0 is in front of the button, and also in front of an editor inserted earlier.
void BasePropertyView::insertEditor(QWidget* editor, int stretch)
{
    m_layout->insertWidget(0, editor, stretch);
}

void BasePropertyView::insertEditor(QLayout* editor, int stretch)
{
    m_layout->insertLayout(0, editor, stretch);
}
