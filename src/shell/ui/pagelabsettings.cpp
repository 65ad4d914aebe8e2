/*
 * Adds two things to the general settings page once its tabs are built: a masked editor for the
 * access token in place of the plain one, and a custom math editor in the tab of the EEG filter
 * category. The base load calls afterLoad last, so the tabs can be searched there. Both editors
 * work directly on the studio's settings object: the token field follows its change signal, while
 * the math editor reads its text again whenever it is shown.
 */
#include "shell/ui/pagelabsettings.h"

#include "core/globalconsole.h"
#include "dsp/ui/custommatheditor.h"
#include "settings/ui/basepropertyview.h"
#include "settings/ui/propertiessorter.h"
#include "settings/ui/propertylistcontrol.h"
#include "settings/ui/propertytabwidget.h"
#include "studio/abstractgridstudiomodel.h"
#include "studio/abstractgridstudiosettings.h"
#include "studio/htwsaccess.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

PageLabSettings::PageLabSettings(QWidget* parent)
    : PageSettings(parent)
{
}

// The box comes back without a parent, so the caller has to hand it to something that owns it. The
// handlers keep settings as a plain pointer, which therefore has to outlive the box.
QWidget* PageLabSettings::accessTokenEditor(AbstractGridStudioSettings* settings)
{
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The token itself never enters a widget: the field shows as many dots, the buttons copy or renew it.
    auto* field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("accessTokenField"));
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setFixedWidth(140);
    field->setToolTip(tr("Programs on other computers show this token; it stays hidden here"));
    auto* copy = new QPushButton(tr("Copy"), box);
    copy->setObjectName(QStringLiteral("accessTokenCopy"));
    copy->setToolTip(tr("Copy the access token to the clipboard"));
    auto* renew = new QPushButton(tr("Renew"), box);
    renew->setObjectName(QStringLiteral("accessTokenRenew"));
    renew->setToolTip(tr("Make a new access token: remote programs then need the new one"));
    row->addWidget(field);
    row->addWidget(copy);
    row->addWidget(renew);
    row->addStretch(100);

    // A token of 40 characters shows 16 dots and one of 5 shows 5, so beyond 16 the length is
    // hidden as well. A token of nothing but blanks counts as none: the field stays empty, which
    // lets the placeholder appear, and Copy is disabled.
    auto show = [field, copy, settings] {
        const qsizetype length = settings->getServerAccessToken().trimmed().size();
        field->setText(QString(qMin<qsizetype>(length, 16), QChar(0x25CF)));
        field->setPlaceholderText(tr("none yet"));
        copy->setEnabled(length > 0);
    };
    // The signal reports later changes only, so the first state is drawn by hand.
    show();
    // With box as the context the connection ends when the box is destroyed, so show can't reach a
    // deleted field or button.
    m_connections << connect(settings, &AbstractGridStudioSettings::changedServerAccessToken, box, show);
    // The token is read at the click, so after a renewal the new one is copied.
    m_connections << connect(copy, &QPushButton::clicked, box, [settings] {
        QGuiApplication::clipboard()->setText(settings->getServerAccessToken().trimmed());
    });
    // The dots are not redrawn here; that is left to the change signal connected above.
    m_connections << connect(renew, &QPushButton::clicked, box, [settings] {
        settings->setServerAccessToken(HTWSAccess::newToken());
        GlobalConsole::writeLine(tr("The command server's access token was renewed"));
    });
    return box;
}

void PageLabSettings::afterLoad()
{
    // The base leaves the tabs null when there was no studio model or no settings to build them
    // from.
    if (!m_propertyTabs)
        return;
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    AbstractGridStudioSettings* settings = model ? model->gridSettings() : nullptr;
    if (!settings)
        return;
    const QString token = QStringLiteral("ServerAccessToken");
    const QList<PropertyListControl*> controls = m_propertyTabs->findChildren<PropertyListControl*>();
    for (PropertyListControl* control : controls) {
        if (BasePropertyView* view = control->getWidgetInfo(token).view) {
            // The plain editor goes later through the event loop; it holds the token no longer meanwhile.
            if (auto* plain = qobject_cast<QLineEdit*>(view->getEditor())) {
                // Without the blocker a listener on the plain field could take the clearing for an
                // edit and store an empty token.
                const QSignalBlocker quiet(plain);
                plain->clear();
            }
            control->substituteEditor(token, accessTokenEditor(settings));
            // Its default is "none": the renew button is the way to a new one.
            view->showDefaultButton(false);
            // The search ends at the first control that has a view for the token.
            break;
        }
    }
    // Looked up by the title the tab widget gives the category: translated, ordering number dropped.
    const int tab = m_propertyTabs->tabIndex(PropertiesSorter::categoryTitle(QStringLiteral("4.EEGFilters")));
    // The token editor is already in place here; without such a tab the page merely lacks the math
    // editor, and m_editor stays null.
    if (tab < 0)
        return;
    m_editor = new CustomMathEditor();
    // Filled before the signals are connected, so loading the stored text is not handled as an
    // edit.
    m_editor->setAlgText(settings->getEEGCustomMath(), true);
    CustomMathEditor* editor = m_editor;
    // The comparison keeps an unchanged text from being written to the settings again.
    m_connections << connect(editor, &CustomMathEditor::formulasChanged, this, [editor, settings]() {
        const QString text = editor->algsText();
        if (text != settings->getEEGCustomMath())
            settings->setEEGCustomMath(text);
    });
    // Picks up formulas changed elsewhere while the editor was hidden. Its signals are blocked
    // meanwhile, or the reload would come back through formulasChanged as an edit.
    m_connections << connect(editor, &CustomMathEditor::shown, this, [editor, settings]() {
        editor->blockSignals(true);
        editor->setAlgText(settings->getEEGCustomMath(), true);
        editor->blockSignals(false);
    });

    auto* box = new QWidget();
    box->setContentsMargins(0, 10, 0, 0);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QCoreApplication::translate("Generic", "Custom math"), box);
    label->setStyleSheet(QStringLiteral("font-weight: bold"));
    boxLayout->addWidget(label);
    boxLayout->addWidget(m_editor, 100);

    QGridLayout* grid = m_propertyTabs->tabLayout(tab);
    // Deleting the box takes the label and the math editor with it, as the layout made them its
    // children. The pointer is reset so that customMathEditor() doesn't hand out a destroyed
    // widget.
    if (!grid) {
        delete box;
        m_editor = nullptr;
        return;
    }
    // Goes into the last row the grid already has, and the span of -1 stretches it to the right
    // edge: with 6 rows that is row 5. The grid's parent widget now owns the box.
    grid->addWidget(box, qMax(0, grid->rowCount() - 1), 0, 1, -1);
}
