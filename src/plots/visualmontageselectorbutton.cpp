/*
 * Offers montages for a plot and hands the chosen one to it. setChannels compares the recorded
 * channel names with a built-in electrode set and, on a full match, turns that set's chains into
 * electrode pairs. It then makes one radio button per entry in the button's menu. A click runs
 * apply with the entry's index, which passes that entry's channels to the plot and emits montaged.
 * Entry i and radio i belong together, so both lists are emptied and refilled in the same call.
 */
#include "plots/visualmontageselectorbutton.h"

#include "plots/signalgraphic.h"
#include "widgets/menubutton.h"
#include "widgets/stylehelper.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>

namespace {
using Chain = QList<QString>;

struct ElectrodeSet
{
    // The names that must all be present before the set is offered.
    QList<QString> names;
    // Each chain runs along neighbouring electrodes; two that follow each other make one bipolar
    // channel.
    QList<Chain> chains;
};

// Chosen by the number of recorded channels, not of electrodes listed: the set for 21 names 19
// electrodes and the one for 16 names 15, which leaves two channels and one channel free to carry
// other names. Other counts give null.
const ElectrodeSet* setFor(qsizetype count)
{
    static const ElectrodeSet set21 = {
        {"Fp1", "Fp2", "F3", "F4", "C3", "C4", "P3", "P4", "O1", "O2", "F7", "F8", "T3", "T4", "T5", "T6", "Fz", "Cz",
         "Pz"},
        {{"Fp1", "F7", "T3", "T5", "O1"},
         {"Fp1", "F3", "C3", "P3", "O1"},
         {"Fz", "Cz", "Pz"},
         {"Fp2", "F8", "T4", "T6", "O2"},
         {"Fp2", "F4", "C4", "P4", "O2"}}};
    static const ElectrodeSet set16 = {
        {"Fp1", "Fp2", "F3", "F4", "C3", "C4", "P3", "P4", "O1", "O2", "T7", "T8", "Fz", "Cz", "Pz"},
        {{"Fp1", "F3", "C3", "P3", "O1"}, {"Fz", "Cz", "Pz"}, {"Fp2", "F4", "C4", "P4", "O2"}}};
    static const ElectrodeSet set6 = {{"Fp1", "Fp2", "T3", "T4", "O1", "O2"},
                                      {{"Fp1", "T3", "O1"}, {"Fp2", "T4", "O2"}}};
    switch (count) {
    case 21:
        return &set21;
    case 16:
        return &set16;
    case 6:
        return &set6;
    default:
        return nullptr;
    }
}

QString translated(const char* text)
{
    return QCoreApplication::translate("VisualMontageSelectorButton", text);
}
} // namespace

VisualMontageSelectorButton::VisualMontageSelectorButton(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
}

void VisualMontageSelectorButton::setGraphic(SignalGraphic* graphic)
{
    m_graphic = graphic;
}

// The comparison is exact, including case, and a name recorded twice gives its first position.
// Extra names are ignored.
QMap<QString, int> VisualMontageSelectorButton::match(const QList<QString>& names)
{
    const ElectrodeSet* set = setFor(names.size());
    if (!set)
        return {};
    QMap<QString, int> indexes;
    for (const QString& name : set->names) {
        const qsizetype index = names.indexOf(name);
        if (index < 0)
            return {};
        indexes.insert(name, int(index));
    }
    return indexes;
}

// Can be called again for each new recording: the old rows are cleared and the button itself is
// reused.
void VisualMontageSelectorButton::setChannels(QList<QString> names)
{
    m_entries.clear();
    if (m_button) {
        for (QRadioButton* radio : std::as_const(m_radios)) {
            radio->hide();
            radio->setParent(nullptr);
        }
        QMenu* menu = m_button->dropDownMenu();
        const QList<QAction*> rows = menu->actions();
        menu->clear();
        // The rows own their radio buttons and go with them.
        for (QAction* row : rows)
            row->deleteLater();
    }
    m_radios.clear();

    const QMap<QString, int> indexes = match(names);
    if (!indexes.isEmpty()) {
        MontageEntry bipolar{translated("Bipolar montage"), {}};
        // A chain of n names gives n - 1 channels: Fp1, F7, T3, T5, O1 becomes Fp1-F7, F7-T3,
        // T3-T5 and T5-O1. Chains are not joined, so no pair spans two of them.
        for (const Chain& chain : setFor(names.size())->chains)
            for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
                const QString& a = chain.at(i);
                const QString& b = chain.at(i + 1);
                if (indexes.contains(a) && indexes.contains(b))
                    bipolar.channels.append(MontageChannel(a + "-" + b, indexes.value(a), indexes.value(b), 40, 2,
                                                           50, 1, 1, 0));
                else
                    bipolar.channels.append(MontageChannel(QString(), -1, -1, 40, 2, 50, 1, 1, 0));
            }
        m_entries.append(bipolar);
    }
    // Added only when there is something to switch from, and always at index 0, where its empty
    // channel list stands for the recorded channels.
    if (!m_entries.isEmpty())
        m_entries.prepend(MontageEntry{translated("Original montage"), {}});

    if (m_entries.isEmpty()) {
        if (m_button)
            m_button->hide();
        return;
    }
    if (!m_button) {
        m_button = new MenuButton(QIcon(), QString());
        StyleHelper::SetButtonIcon(m_button, QStringLiteral(":/resources/icons/channel-filter.svg"),
                                   QStringLiteral("#FFF"));
        m_button->setToolTip(translated("Apply montage"));
        m_button->setFixedSize(28, 28);
        m_button->setIconSize(QSize(24, 24));
        m_button->setMenuContentsMargins(8, 8, 8, 8);
        m_layout->addWidget(m_button);
    }
    m_button->show();
    for (int i = 0; i < m_entries.size(); ++i) {
        auto* radio = new QRadioButton(m_entries.at(i).name);
        radio->setCursor(Qt::PointingHandCursor);
        // The radios are checked by hand: they live in separate menu rows, not one group.
        radio->setAutoExclusive(false);
        m_button->addWidgetToMenu(radio, 0, Qt::AlignLeft);
        m_radios.append(radio);
        // The index is captured by value, as i changes with the loop. clicked, unlike toggled, is
        // not emitted by setChecked, so checking a radio from code does not run apply.
        connect(radio, &QRadioButton::clicked, this, [this, i] { apply(i); });
    }
    // Only marks the first entry; the plot is not told anything here.
    m_radios.first()->setChecked(true);
}

void VisualMontageSelectorButton::apply(int entry)
{
    if (entry < 0 || entry >= m_entries.size())
        return;
    if (m_graphic) {
        m_graphic->setVisualMontage(m_entries.at(entry).channels);
        emit montaged();
    }
    // Without auto-exclusion a click on the checked radio would switch it off, so each radio is
    // set again from the chosen index.
    for (int i = 0; i < m_radios.size(); ++i)
        m_radios[i]->setChecked(i == entry);
}
