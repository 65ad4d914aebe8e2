/*
 * Shows a set of experiments on one of three stacked pages: a placeholder for none, the full
 * ECGViewer for one experiment with fewer than two segments, and otherwise a table comparing
 * segments. setExperimentsFromEDFs turns text entries into experiments and a segment selection,
 * then passes them to setExperiments, which replaces the old set and picks the page. The
 * experiments belong to this class, so the viewer must let go of them before clearExperiments
 * deletes them. buildTable steps through the segments by changing each experiment's current one,
 * recalculating and copying the results out.
 */
#include "ecgreview/multiecgviewer.h"

#include "core/otmath.h"
#include "core/texthelper.h"
#include "ecg/experiment.h"
#include "ecgreview/ecgviewer.h"
#include "studio/abstractgridstudiosettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

// Indices with these names are shown in the table without decimals; the others get two.
const QStringList MultiECGViewer::shortValues{QStringLiteral("TP"), QStringLiteral("VLF"), QStringLiteral("LF"),
                                              QStringLiteral("HF")};

namespace {

// Added to a segment's offset to find the end of the time range shown in its row, so it counts in
// the same unit as the offset.
constexpr int Window = 300;

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

QString number(double value, int decimals)
{
    // NaN and infinity are printed as zero, so a missing value with two decimals appears as 0.00
    // in the table.
    return QString::number(std::isfinite(value) ? value : 0.0, 'f', decimals);
}

} // namespace

MultiECGViewer::MultiECGViewer(QWidget* parent)
    : MultiECGViewer(nullptr, parent)
{
}

MultiECGViewer::MultiECGViewer(ECGViewer* viewer, QWidget* parent)
    : QWidget(parent)
    , m_viewer(viewer)
{
    build();
}

MultiECGViewer::~MultiECGViewer()
{
    // Child widgets are destroyed after this body, in the base class destructor, so the viewer is
    // still alive here and must drop its experiment before the deletion below.
    if (m_viewer)
        m_viewer->setExperiment(nullptr);
    clearExperiments();
}

void MultiECGViewer::build()
{
    if (!m_viewer)
        m_viewer = new ECGViewer(nullptr);
    m_viewer->useInsetTopRow(false);
    connect(m_viewer, &ECGViewer::exportRRaction, this, &MultiECGViewer::exportRR);
    connect(m_viewer, &ECGViewer::exportAllRRaction, this, &MultiECGViewer::exportAllRR);
    connect(m_viewer, &ECGViewer::patientNameChanged, this, [this](QString name) {
        // The experiment is looked up when the signal arrives, not when it is connected, so the
        // path belongs to the one on display at that moment. With none set, the signal is not
        // passed on.
        if (Experiment* e = m_viewer->experiment())
            emit patientNameChanged(e->edfPath(), name);
    });
    connect(m_viewer, &ECGViewer::patientCommentChanged, this, [this](QString comment) {
        if (Experiment* e = m_viewer->experiment())
            emit patientCommentChanged(e->edfPath(), comment);
    });

    m_placeholder = new QLabel(QString(), this);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_table = new QTableWidget(this);
    m_tableExport = m_viewer->createExportButton();
    if (QMenu* menu = m_tableExport->menu()) {
        const QList<QAction*> entries = menu->actions();
        // The two RR exports are found by position in the menu, so reordering the entries in
        // createExportButton would swap or misdirect them.
        if (entries.size() >= 2) {
            connect(entries.at(0), &QAction::triggered, this, &MultiECGViewer::exportRR);
            connect(entries.at(1), &QAction::triggered, this, &MultiECGViewer::exportAllRR);
        }
    }
    m_tablePage = new QWidget(this);
    m_tablePage->setContentsMargins(0, 0, 0, 0);
    auto* pageLayout = new QVBoxLayout(m_tablePage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_table, 100);
    m_tableExport->setParent(m_tablePage);
    pageLayout->addWidget(m_tableExport, 0, Qt::AlignRight);

    m_stack = new QStackedWidget(this);
    // Adding a page makes the stack its parent, which also gives a viewer created above without a
    // parent its owner.
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_viewer);
    m_stack->addWidget(m_tablePage);
    m_stack->setCurrentWidget(m_placeholder);
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

QWidget* MultiECGViewer::placeholder() const
{
    return m_placeholder;
}

void MultiECGViewer::setSettings(AbstractGridStudioSettings* settings)
{
    m_settings = settings;
    // The unique connection keeps a repeated call with the same settings object from delivering
    // the export format twice.
    if (settings)
        connect(this, &MultiECGViewer::updateLastExportFormat, settings, &AbstractGridStudioSettings::setExportRRFormat,
                Qt::UniqueConnection);
    m_viewer->setSettings(settings);
}

TarvelleCommon::DimensionRR MultiECGViewer::pickDimension() const
{
    return m_settings ? m_settings->getDimensionRR() : TarvelleCommon::BPM;
}

QString MultiECGViewer::pickExportFormat() const
{
    return m_settings ? m_settings->getExportRRFormat() : QStringLiteral("XLSX");
}

TarvelleCommon::ExportListNameFormat MultiECGViewer::pickListNameExportFormat() const
{
    return m_settings ? m_settings->getExportFormatListName() : TarvelleCommon::ExportList_Name_DateTime;
}

void MultiECGViewer::clearExperiments()
{
    // The members are emptied before the deletion starts, so code that runs while an experiment is
    // being destroyed finds no dangling pointers in them.
    const QList<Experiment*> old = m_experiments;
    m_experiments.clear();
    m_segments.clear();
    qDeleteAll(old);
}

void MultiECGViewer::setExperiments(QList<Experiment*> experiments, QMap<Experiment*, QList<int>> segments)
{
    // Nothing may look at an experiment once it is deleted: the viewer, its views and its property panel
    // let go of the old ones first.
    m_viewer->setExperiment(nullptr);
    m_table->clear();
    m_table->setRowCount(0);
    m_table->setColumnCount(0);
    // An experiment handed over again stays alive.
    m_experiments.removeIf([&experiments](Experiment* e) { return experiments.contains(e); });
    clearExperiments();

    m_experiments = experiments;
    m_segments = segments;
    int total = 0;
    for (Experiment* e : std::as_const(m_experiments)) {
        // A missing or empty selection falls back to the experiment's own segment list, so below
        // this point the total counts the segments to be shown.
        if (!m_segments.contains(e) || m_segments.value(e).isEmpty())
            m_segments.insert(e, e->segmentIndexList());
        total += int(m_segments.value(e).size());
    }
    if (m_experiments.isEmpty()) {
        // The total decides as well as the number of experiments: one experiment with two selected
        // segments goes to the table, and the same experiment with one selected goes to the
        // viewer.
        m_stack->setCurrentWidget(m_placeholder);
    } else if (m_experiments.size() == 1 && total < 2) {
        m_stack->setCurrentWidget(m_viewer);
        Experiment* e = m_experiments.first();
        const TarvelleCommon::DimensionRR unit = pickDimension();
        e->setAutoSave(true);
        const QList<int> selection = m_segments.value(e);
        // The segment is chosen first, then calculated, and the viewer gets the experiment last,
        // so it starts with results for the right segment. Segment 0 is used if even the fallback
        // list was empty.
        e->setCurrentSegment(selection.isEmpty() ? 0 : selection.first());
        e->recalc(unit);
        m_viewer->setExperiment(e);
    } else {
        m_stack->setCurrentWidget(m_tablePage);
        buildTable();
    }
}

void MultiECGViewer::setExperimentsFromEDFs(QList<QString> entries)
{
    // The old set is released before any file is opened, so setExperiments later finds nothing of
    // its own to delete.
    m_viewer->setExperiment(nullptr);
    clearExperiments();
    const TarvelleCommon::DimensionRR unit = pickDimension();
    QList<Experiment*> list;
    QMap<Experiment*, QList<int>> selection;
    QMap<QString, Experiment*> opened;
    for (const QString& entry : entries) {
        QString path = entry;
        int index = 0;
        // An entry may end in a segment mark. For "rec.edf [S2]" the path becomes "rec.edf" and
        // the index 2; it counts from zero, so the table labels that segment 3. A mark that is not
        // a number selects segment 0, as does an entry without a mark.
        if (entry.contains(QStringLiteral("[S"))) {
            const qsizetype at = entry.indexOf(QStringLiteral("[S"));
            path = entry.left(at).trimmed();
            QString mark = entry.mid(at + 2).trimmed();
            mark.remove(QLatin1Char(']'));
            bool ok = false;
            index = mark.trimmed().toInt(&ok, 10);
            if (!ok)
                index = 0;
        }
        // Entries with the same path share one Experiment, so a file listed with several segments
        // is loaded once. A repeated segment is ignored.
        if (Experiment* known = opened.value(path)) {
            if (!selection[known].contains(index))
                selection[known].append(index);
            continue;
        }
        auto* e = new Experiment(path, false);
        e->reload();
        selection.insert(e, {index});
        e->setCurrentSegment(index);
        e->recalc(unit);
        opened.insert(path, e);
        list.append(e);
    }
    setExperiments(list, selection);
}

// Builds one row per selected segment, then a blank row and three summary rows. The row data is
// gathered first, because the column names come from the calculated results and the table size
// from the number of rows.
void MultiECGViewer::buildTable()
{
    const TarvelleCommon::DimensionRR unit = pickDimension();
    struct Row
    {
        QString label;
        QString time;
        QString name;
        QString comment;
        QList<double> values;
    };
    QList<Row> rows;
    QStringList indexNames;
    QStringList indexTips;
    for (Experiment* e : std::as_const(m_experiments)) {
        const QList<int> chosen = m_segments.value(e);
        const int count = int(e->segments().size());
        for (int i = 0; i < count; ++i) {
            // Rows follow the order of the segments, not that of the selection, and a selected
            // index beyond the last segment yields no row.
            if (!chosen.contains(i))
                continue;
            Row row;
            QString name = QFileInfo(e->edfPath()).completeBaseName();
            name.remove(QStringLiteral(".edf"));
            row.label = name;
            if (count > 1)
                row.label += QStringLiteral(" [") + QCoreApplication::translate("Experiment", "\u041E")
                    + QString::number(i + 1) + QStringLiteral("]");
            row.name = e->getPatientName();
            row.comment = e->getPatientComment();
            // The offset and results read below refer to the current segment, so it must be set
            // first. The values are copied into the row because the next pass recalculates the
            // same experiment. Afterwards the experiment stays on its last selected segment.
            e->setCurrentSegment(i);
            const int offset = e->getSegmentOffset();
            row.time = TextHelper::TimeToText(e->rrTimeSeconds(offset), false) + QStringLiteral(" - ")
                + TextHelper::TimeToText(e->rrTimeSeconds(offset + Window), false);
            e->recalc(unit);
            for (const Stat& s : std::as_const(e->results().stats))
                row.values.append(double(s.value));
            // The first row supplies the headings for all rows. Values are matched to them by
            // position, so the experiments must deliver their indices in the same order.
            if (rows.isEmpty()) {
                for (const Stat& s : std::as_const(e->results().stats)) {
                    indexNames.append(s.name);
                    indexTips.append(s.description);
                }
            }
            rows.append(row);
        }
    }

    QStringList columns = indexNames;
    // The three text columns follow the indices directly; the cells below are filled at the same
    // offsets, so both places must change together.
    columns << generic("Time") << generic("PatientName") << generic("PatientComment");
    QStringList labels;
    for (const Row& r : std::as_const(rows))
        labels.append(r.label);
    labels << QStringLiteral(" ") << QStringLiteral("M") << QStringLiteral("D") << QStringLiteral("σ");

    m_table->clear();
    m_table->setRowCount(int(rows.size()) + 4);
    m_table->setColumnCount(int(columns.size()));
    m_table->setHorizontalHeaderLabels(columns);
    m_table->setVerticalHeaderLabels(labels);
    for (int c = 0; c < columns.size(); ++c)
        if (QTableWidgetItem* header = m_table->horizontalHeaderItem(c))
            header->setToolTip(c < indexTips.size() ? indexTips[c] : QString());
    // Skips the blank row. With three segments, rows 0 to 2 hold data, row 3 is blank, and the
    // mean, dispersion and deviation go to rows 4, 5 and 6 of seven.
    const int first = int(rows.size()) + 1;
    const QStringList tips{tr("Mean (average)"), tr("Dispersion"), tr("Standard deviation")};
    for (int k = 0; k < 3; ++k) {
        if (QTableWidgetItem* header = m_table->verticalHeaderItem(first + k)) {
            header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            header->setToolTip(tips[k]);
        }
    }

    const QFontMetrics metrics(font());
    colSizes.clear();
    // Widths start from the headings with a floor of 42 pixels plus 8 for padding: a 30 pixel
    // heading gives 50, a 60 pixel one 68. The put helper then widens a column for longer cell
    // text.
    for (const QString& c : std::as_const(columns))
        colSizes.append(std::max(metrics.horizontalAdvance(c), 42) + 8);
    auto put = [this, &metrics](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        colSizes[column] = std::max(colSizes[column], metrics.horizontalAdvance(text) + 8);
        m_table->setItem(row, column, item);
    };
    auto decimals = [&indexNames](int column) { return shortValues.contains(indexNames.value(column)) ? 0 : 2; };
    const int indices = int(indexNames.size());
    for (int r = 0; r < rows.size(); ++r) {
        // A row with fewer values than there are headings yields NaN here, which number prints as
        // zero.
        for (int c = 0; c < indices; ++c)
            put(r, c, number(rows[r].values.value(c, std::nan("")), decimals(c)));
        put(r, indices, rows[r].time);
        put(r, indices + 1, rows[r].name);
        put(r, indices + 2, rows[r].comment);
    }
    for (int c = 0; c < indices; ++c) {
        // The summary works on the unrounded values, so it can differ slightly from one worked out
        // from the displayed figures.
        QList<double> values;
        for (const Row& row : std::as_const(rows))
            values.append(row.values.value(c, std::nan("")));
        double mean = 0, variance = 0, deviation = 0;
        m_d_cko(values, &mean, &variance, &deviation);
        put(first, c, number(mean, decimals(c)));
        put(first + 1, c, number(variance, decimals(c)));
        put(first + 2, c, number(deviation, decimals(c)));
    }
    for (int r = 0; r < m_table->rowCount(); ++r) {
        for (int c = 0; c < m_table->columnCount(); ++c) {
            QTableWidgetItem* item = m_table->item(r, c);
            // The blank row and the summary rows under the text columns have no items yet. A cell
            // without one would stay editable, so it gets an empty item whose edit flag can be
            // removed.
            if (!item) {
                item = new QTableWidgetItem();
                m_table->setItem(r, c, item);
            }
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }
    // Applied last, once all texts have had their chance to widen the columns.
    for (int c = 0; c < colSizes.size(); ++c)
        m_table->horizontalHeader()->resizeSection(c, colSizes[c]);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}
