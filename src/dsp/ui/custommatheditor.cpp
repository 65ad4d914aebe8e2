/*
 * Edits a list of indices in two views, a column of rows and a text with one JSON object per line.
 * setAlgText is the hub: typed text, added lines and removed rows go through it with a rebuild,
 * which parses the text into new rows. A change made inside a row takes the way back, from the
 * rows through algsText into the text box, without a rebuild. Each pass through the hub ends in
 * formulasChanged.
 */
#include "dsp/ui/custommatheditor.h"

#include "dsp/ui/customalgorithmeditor.h"

#include "dsp/custommathalgorithm.h"
#include "dsp/customrhythmalgorithm.h"

#include "core/apphelper.h"
#include "core/texthelper.h"
#include "widgets/cursorhelper.h"
#include "widgets/menubutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"

#include <QColor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {
const QString lineBreak = QStringLiteral("\r\n");

QString randomColor(int saturationSpan)
{
    // bounded() excludes its upper end: the hue is 0 to 359 and the value 205 to 254. The
    // saturation is 200 to 229 for a span of 30 and 200 to 254 for 55; a span above 56 could pass
    // the limit of 255.
    QRandomGenerator* random = QRandomGenerator::global();
    const int h = random->bounded(360);
    const int v = 205 + random->bounded(50);
    const int s = 200 + random->bounded(saturationSpan);
    return QColor::fromHsv(h, s, v, 255).name();
}
} // namespace

CustomMathEditor::CustomMathEditor(QWidget* parent)
    : QWidget(parent)
    , m_text(new QTextEdit(this))
    , m_pages(new QStackedWidget(this))
    , m_list(new NScrollViewer(Qt::Vertical, this))
    , m_add(new MenuButton(QIcon(), QString(), this))
    , m_textMode(new QPushButton(this))
{
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_pages, 100);

    StyleHelper::SetButtonIcon(m_add, QStringLiteral(":/icons/plus.svg"), QStringLiteral("#FFF"));
    m_add->setText(tr("Add algorithm"));
    auto* rhythm = new QPushButton(" " + tr("Rhythm"));
    rhythm->setObjectName(QStringLiteral("addRhythm"));
    rhythm->setFlat(true);
    CursorHelper::setCursor(rhythm, Qt::PointingHandCursor);
    StyleHelper::SetButtonIcon(rhythm, AppHelper::findInResources(QStringLiteral("alg-rhythm.svg")),
                               QStringLiteral("#FFF"));
    rhythm->setStyleSheet(QStringLiteral("text-align: left"));
    auto* function = new QPushButton(" " + tr("Math function"));
    function->setObjectName(QStringLiteral("addFunction"));
    function->setFlat(true);
    CursorHelper::setCursor(function, Qt::PointingHandCursor);
    StyleHelper::SetButtonIcon(function, AppHelper::findInResources(QStringLiteral("alg-function.svg")),
                               QStringLiteral("#FFF"));
    m_add->addWidgetToMenu(rhythm, 0, Qt::AlignLeft);
    m_add->addWidgetToMenu(function, 0, Qt::AlignLeft);
    connect(rhythm, &QPushButton::clicked, this, [this] {
        m_add->dropDownMenu()->hide();
        addRhythm();
    });
    connect(function, &QPushButton::clicked, this, [this] {
        m_add->dropDownMenu()->hide();
        addFunction();
    });

    m_textMode->setCheckable(true);
    m_textMode->setText("{T} " + tr("Text mode"));
    CursorHelper::setCursor(m_textMode, Qt::PointingHandCursor);
    // Only the page changes here. Both views are kept up to date by setAlgText, so nothing has to
    // be converted on a switch.
    connect(m_textMode, &QPushButton::toggled, this,
            [this](bool on) { m_pages->setCurrentWidget(on ? static_cast<QWidget*>(m_text) : m_list); });
    bar->addWidget(m_add, 0, Qt::AlignLeft);
    bar->addStretch(100);
    bar->addWidget(m_textMode, 0, Qt::AlignRight);

    m_list->setTransparentBackground(false);
    m_pages->addWidget(m_list);
    m_pages->addWidget(m_text);
    m_pages->setCurrentWidget(m_list);

    m_text->setContentsMargins(8, 8, 8, 8);
    m_text->setPlaceholderText(
        tr("Пример заполнения") + ":" + lineBreak
        + QStringLiteral("{\"name\":\"alphaLeft\", \"type\":\"Rhythm\", \"frequencyLow\":8, \"frequencyHigh\": 14, "
                         "\"color\":\"#C30\", \"channels\":\"O1,O2\",\"mode\":\"Average\"}")
        + lineBreak
        + QStringLiteral("{\"name\":\"alphaRight\", \"type\":\"Rhythm\", \"frequencyLow\":8, \"frequencyHigh\": 14, "
                         "\"color\":\"#3C0\", \"channels\":\"O1,O2\",\"mode\":\"Average\"}")
        + lineBreak
        + QStringLiteral("{\"name\":\"alphaAsymetry\", \"type\":\"Math\", \"func\":\"100*(alphaLeft-alphaRight)\", "
                         "\"color\":\"#03C\"}"));
    // Each edit of the text rebuilds the rows at once, so they follow the typing.
    connect(m_text, &QTextEdit::textChanged, this, [this] { setAlgText(m_text->toPlainText(), true); });
}

CustomMathEditor::~CustomMathEditor()
{
    m_connections.clear();
}

// Takes the rows out of view at once but deletes them later, since a rebuild can start from a
// signal that one of these rows or its controls is still emitting.
void CustomMathEditor::dropPanels()
{
    for (CustomAlgorithmEditor* panel : std::as_const(m_panels)) {
        panel->hide();
        panel->setParent(nullptr);
        panel->deleteLater(); // its index goes with it
    }
    m_panels.clear();
}

// Pass rebuild as true when the text is the newer side and false when the rows are. Rebuilding on
// a row's own change would replace the very control the user is working in.
void CustomMathEditor::setAlgText(QString text, bool rebuild)
{
    // Typed text already matches and is left alone, which keeps the cursor in place. Otherwise the
    // signals are blocked around setText, as textChanged would call this method again with a
    // rebuild.
    if (m_text->toPlainText() != text) {
        const bool blocked = m_text->blockSignals(true);
        m_text->setText(text);
        m_text->blockSignals(blocked);
        m_text->style()->unpolish(m_text);
        m_text->style()->polish(m_text);
    }
    m_text->setStyleSheet(QStringLiteral("border: 1px solid #999; padding: 10px; ")
                          + (text.isEmpty() ? QStringLiteral("color: #999") : QString()));
    if (rebuild) {
        m_connections.clear();
        dropPanels();
        // Splitting at "\n" and trimming handles both line endings, because the "\r" of lineBreak
        // goes with the trim. Lines of blanks only are skipped.
        for (const QString& part : text.split('\n', Qt::SkipEmptyParts)) {
            const QString line = part.trimmed();
            if (line.isEmpty())
                continue;
            // The line is tried as a rhythm first and as a formula only if that gives null.
            CustomBCIAlgorithm* index = CustomRhythmAlgorithm::fromJsonString(line, false);
            if (!index)
                index = CustomMathAlgorithm::fromJsonString(line, false);
            if (!index)
                continue; // not an index line: no panel, and it goes when the text is next rebuilt
            auto* panel = new CustomAlgorithmEditor(index);
            // Ties the index's life to its row, which itself does not own it.
            index->setParent(panel);
            m_panels << panel;
            m_list->addWidget(panel);
            m_connections << connect(index, &CustomBCIAlgorithm::propertyChanged, this,
                                     [this] { setAlgText(algsText(), false); });
            m_connections << connect(panel, &CustomAlgorithmEditor::removeAlg, this,
                                     [this, panel] { removePanel(panel); });
        }
    }
    emit formulasChanged();
}

// Writes one line per row in the order of the rows. Text that produced no row is not included.
QString CustomMathEditor::algsText() const
{
    QList<QString> lines;
    for (CustomAlgorithmEditor* panel : m_panels) {
        const QString line = panel->algToString();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(lineBreak);
}

void CustomMathEditor::resaveFromEditors(bool rebuild) { setAlgText(algsText(), rebuild); }

// The row leaves m_panels before algsText runs, or its line would be written again and the rebuild
// would bring it back. As dropPanels no longer sees it, it needs its own deleteLater; the deletion
// is deferred because the row is still emitting removeAlg. A second call for the same row stops at
// removeOne.
void CustomMathEditor::removePanel(CustomAlgorithmEditor* panel)
{
    panel->hide();
    panel->setParent(nullptr);
    if (!m_panels.removeOne(panel))
        return;
    panel->deleteLater();
    setAlgText(algsText(), true);
}

void CustomMathEditor::addLine(const QString& line)
{
    if (line.isEmpty())
        return;
    // Starts from the rows and not from the text box, then rebuilds them all with the new line at
    // the end.
    QList<QString> lines = TextHelper::splitAndTrim(algsText(), QStringLiteral("\n"));
    lines << line;
    setAlgText(lines.join(lineBreak), true);
}

void CustomMathEditor::addRhythm()
{
    // This index only serves to produce the JSON line and is gone on return; the rebuild parses
    // the line into the index that the new row uses. The colour given here is replaced at once by
    // a random one.
    auto index = std::make_unique<CustomRhythmAlgorithm>(QString(), QStringLiteral("#159"), 8, 14, QString(),
                                                         CustomRhythmAlgorithm::Calculate_Average);
    index->setColor(randomColor(30));
    addLine(index->toJsonString());
}

void CustomMathEditor::addFunction()
{
    auto index = std::make_unique<CustomMathAlgorithm>(QString(), QStringLiteral("#F90"), QString());
    index->setColor(randomColor(55));
    addLine(index->toJsonString());
}

void CustomMathEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit shown();
}

void CustomMathEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit hidden();
}

// Closing a visible editor also hides it, so closed is followed by hidden.
void CustomMathEditor::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}
