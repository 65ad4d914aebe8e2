// A window with every widget of the dormant widget library, grabbed into PNG files in the light and the dark
// theme and in English and Russian, so the widgets can be looked at. Not a test: it has no verdict.
//
//   dormantui_demo <output folder>

#include "core/frameratecounter.h"
#include "core/globalconsole.h"
#include "core/languagecontext.h"
#include "dormant/imageholder.h"
#include "dormant/keyvaluefile.h"
#include "dormant/observablecollection.h"
#include "dormant/ui/aspectratiowidget.h"
#include "dormant/ui/barchart.h"
#include "dormant/ui/basicwindow.h"
#include "dormant/ui/combomenu.h"
#include "dormant/ui/fixedgridlayout.h"
#include "dormant/ui/fpswidget.h"
#include "dormant/ui/globalconsolestatuswidget.h"
#include "dormant/ui/imageholderviewer.h"
#include "dormant/ui/keyvaluetablewidget.h"
#include "dormant/ui/keyvaluewidget.h"
#include "dormant/ui/multilinekeyvaluetable.h"
#include "dormant/ui/multilineprogressbar.h"
#include "dormant/ui/multistateimagewidget.h"
#include "dormant/ui/naccordeonwidget.h"
#include "dormant/ui/nellipse.h"
#include "dormant/ui/nexpander.h"
#include "dormant/ui/nlistbox.h"
#include "dormant/ui/nslider.h"
#include "dormant/ui/qtablewidgetwithcopypaste.h"
#include "dormant/ui/roundtoggle.h"
#include "dormant/ui/squarelayout.h"
#include "dormant/ui/uniformgridlayout.h"
#include "dormant/ui/verticaltabwidget.h"
#include "widgets/nrectangle.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// The content becomes a child of the group box, which itself has no parent until the caller puts
// it into a layout. main() later finds these boxes by their type and saves a picture of each.
QGroupBox* box(const QString& title, QWidget* content)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(content);
    return group;
}

// Works for the three layouts alike, because QLayout::addWidget() passes each widget on to the
// layout's own addItem(). The panel owns the layout and the rectangles. Hues go up in steps of 40,
// so five cells get 0, 40, 80, 120 and 160 and can be told apart.
QWidget* gridPanel(QLayout* layout, int cells)
{
    auto* panel = new QWidget();
    panel->setLayout(layout);
    layout->setSpacing(2);
    for (int i = 0; i < cells; ++i)
        layout->addWidget(new NRectangle(QColor::fromHsv(i * 40, 120, 220)));
    panel->setMinimumSize(160, 90);
    return panel;
}

QImage testPicture()
{
    // A new QImage holds undefined pixels, so the gradient has to cover all of it. The circle
    // drawn on top makes stretching visible, since it would turn into an ellipse.
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1280, 720);
    gradient.setColorAt(0, QColor(0x11, 0x55, 0x99));
    gradient.setColorAt(1, QColor(0x99, 0xCC, 0x33));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 12));
    painter.drawEllipse(QPoint(640, 360), 200, 200);
    return image;
}

// Builds the whole window from scratch and hands it to the caller, who deletes it. The folder must
// already hold demo.xml and pairs.txt, and the status and average values must be set, all of which
// main() does first. The holder and the counter stay with the caller and are shared by the windows
// built one after another.
BasicWindow* buildWindow(const QString& folder, ImageHolder* holder, FrameRateCounter* counter)
{
    auto* window = new BasicWindow();
    window->setWindowTitle("Dormant widgets");
    auto* central = new QWidget();
    StyleHelper::setStyledBackground(central, "--n-window-bg", QColor(0xF6F6F6));
    auto* grid = new QGridLayout(central);
    // From here on the window owns the central widget, so deleting the window also deletes
    // whatever is added to the grid.
    window->setCentralWidget(central);

    auto* layouts = new QWidget();
    auto* layoutsRow = new QHBoxLayout(layouts);
    layoutsRow->addWidget(gridPanel(new FixedGridLayout(Qt::Horizontal, 2, QSize(10, 10)), 5));
    layoutsRow->addWidget(gridPanel(new UniformGridLayout(QSize(16, 9)), 5));
    layoutsRow->addWidget(gridPanel(new SquareLayout(3, 2), 5));
    // This box spans columns 0 and 1, so the next one in the row starts at column 2.
    grid->addWidget(box("FixedGridLayout, UniformGridLayout, SquareLayout", layouts), 0, 0, 1, 2);

    // 1280 / 720 is the same ratio as 16 / 9, which the label inside names.
    auto* ratio = new AspectRatioWidget(1280.0, 720.0);
    auto* inner = new QLabel("16:9");
    inner->setAlignment(Qt::AlignCenter);
    inner->setStyleSheet("color: white");
    ratio->setInnerWidget(inner);
    ratio->setMinimumSize(200, 120);
    grid->addWidget(box("AspectRatioWidget", ratio), 0, 2);

    auto* viewer = new ImageHolderViewer();
    viewer->setImageHolder(holder);
    viewer->setMinimumSize(200, 120);
    grid->addWidget(box("ImageHolderViewer", viewer), 0, 3);

    // Opens the path that main() saved through another KeyValueFile before the first window was
    // built.
    auto* file = new KeyValueFile(folder + "/demo.xml", true, false, window);
    auto* editor = new KeyValueWidget(file);
    editor->setMinimumHeight(180);
    grid->addWidget(box("KeyValueWidget", editor), 1, 0);

    auto* pairs = new KeyValueTableWidget(folder + "/pairs.txt");
    auto* multiline = new MultilineKeyValueTable();
    // The line break inside the value gives this pair two lines, next to a pair with just one.
    multiline->addPair("Montage", "Fp1-A1\nFp2-A2");
    multiline->addPair("Filter", "0.5-45 Hz");
    auto* tables = new QWidget();
    auto* tablesColumn = new QVBoxLayout(tables);
    tablesColumn->addWidget(pairs);
    tablesColumn->addWidget(multiline);
    grid->addWidget(box("KeyValueTableWidget, MultilineKeyValueTable", tables), 1, 1);

    auto* accordion = new NAccordeonWidget();
    accordion->addTab(new QLabel("Sampling rate: 250 Hz"), "Device");
    accordion->addTab(new QLabel("Notch: 50 Hz"), "Filters");
    accordion->addTab(new QLabel("Folder: Records"), "Recording");
    auto* expander = new NExpander("NExpander", StyleHelper::ThemeColor("--n-sub-bg", QColor(0xF6F6F6)),
                                   StyleHelper::ThemeColor("--n-accent", QColor(0x77AACC)));
    expander->setInnerWidget(new QLabel("Content"));
    expander->setHeaderTextColor(Qt::white);
    auto* panels = new QWidget();
    auto* panelsColumn = new QVBoxLayout(panels);
    panelsColumn->addWidget(accordion);
    panelsColumn->addWidget(expander);
    // The stretch takes the spare height, so the two panels stay together at the top of the box.
    panelsColumn->addStretch();
    grid->addWidget(box("NAccordeonWidget, NExpander", panels), 1, 2);

    auto* table = new QTableWidgetWithCopyPaste();
    table->setColumnCount(3);
    table->setRowCount(3);
    // Nine texts fill the table row by row: number 5, "R&D", goes to row 5 / 3 = 1 and column 5 %
    // 3 = 2. The last column holds characters with a meaning in HTML and a line break, which a
    // copy of the cells has to cope with. The table takes ownership of its items.
    const QStringList cells = {"Fp1", "12.5", "a<b", "Fp2", "13.1", "R&D", "O1", "9.8", "line\nbreak"};
    for (int i = 0; i < cells.size(); ++i)
        table->setItem(i / 3, i % 3, new QTableWidgetItem(cells.at(i)));
    auto* tabs = new VerticalTabWidget();
    tabs->addTab(table, "Table");
    tabs->addTab(new QLabel("Spectrum"), "Spectrum");
    tabs->addTab(new QLabel("Rhythms"), "Rhythms");
    grid->addWidget(box("VerticalTabWidget, QTableWidgetWithCopyPaste", tabs), 1, 3);

    auto* list = new NListBox();
    // The signal expects a widget back, so the slot must be called directly for its result to
    // reach the list. The return type is spelled out because the lambda would otherwise return
    // QLabel*. It is connected before the first item is added.
    QObject::connect(list, &NListBox::itemCreateDelegate, list, [](QObject* data) -> QWidget* {
        auto* label = new QLabel(data->objectName());
        label->setContentsMargins(6, 4, 6, 4);
        return label;
    });
    for (const QString& name : {"Subject 1", "Subject 2", "Subject 3", "Subject 4"}) {
        // The list is the parent of each item, so the items are deleted with it. The object name
        // carries the text that the delegate above shows.
        auto* item = new QObject(list);
        item->setObjectName(name);
        list->getItems()->add(item);
    }
    list->setSelectedIndex(1);
    // A second list is left without items, so that its replacement text shows beside a filled
    // list.
    auto* emptyList = new NListBox();
    emptyList->setEmptyListText("No subjects");
    auto* lists = new QWidget();
    auto* listsRow = new QHBoxLayout(lists);
    listsRow->addWidget(list);
    listsRow->addWidget(emptyList);
    grid->addWidget(box("NListBox", lists), 2, 0);

    auto* chart = new BarChart(5);
    const QStringList bands = {"Delta", "Theta", "Alpha", "Beta", "Gamma"};
    // Each number is read as red, green and blue, and the colour is opaque. The names, the colours
    // and the values below are matched by position, so another band needs an entry in all three, a
    // larger chart and a higher loop limit.
    const QList<QColor> colours = {0x5577CC, 0x55AA77, 0xCC8833, 0xCC4455, 0x8855BB};
    for (int i = 0; i < 5; ++i)
        chart->setBar(uchar(i), bands.at(i), colours.at(i), i == 4 ? Qt::Dense4Pattern : Qt::SolidPattern);
    // The last value is more than twice the next highest, 0.62, and belongs to the one bar with a
    // dense pattern instead of a solid fill.
    chart->setValues(QList<double>{0.35, 0.2, 0.62, 0.4, 1.3});
    chart->setMinimumHeight(150);
    grid->addWidget(box("BarChart", chart), 2, 1);

    auto* inputs = new QWidget();
    auto* inputsColumn = new QVBoxLayout(inputs);
    auto* toggles = new QHBoxLayout();
    // Two toggles are made so that the unchecked and the checked look appear in the same picture.
    auto* off = new RoundToggle(nullptr, true);
    auto* on = new RoundToggle(nullptr, true);
    on->setChecked(true);
    auto* ellipse = new NEllipse(QBrush(QColor(0xCC4455)), QColor(0x333333), 2, 60, 36);
    auto* circle = new NEllipse(QBrush(QColor(0x55AA77)), Qt::white, 0, 36, 36);
    toggles->addWidget(off);
    toggles->addWidget(on);
    toggles->addWidget(ellipse);
    toggles->addWidget(circle);
    toggles->addStretch();
    inputsColumn->addLayout(toggles);
    auto* slider = new NSlider();
    slider->setFixedHeight(20);
    slider->setRange(0, 3600);
    slider->setPosition(1300);
    inputsColumn->addWidget(slider);
    auto* combo = new ComboMenu();
    combo->addItem(StyleHelper::ColoredIcon(":/icons/play.svg", "#FFF", "#303030"), "Play", 1);
    combo->addItem(StyleHelper::ColoredIcon(":/icons/pause.svg", "#FFF", "#303030"), "Pause", 2);
    combo->addItem(StyleHelper::ColoredIcon(":/icons/stop.svg", "#FFF", "#303030"), "Stop", 3);
    combo->setIconSize(16, 0);
    combo->setCurrentIndex(1);
    inputsColumn->addWidget(combo);
    inputsColumn->addStretch();
    grid->addWidget(box("RoundToggle, NEllipse, NSlider, ComboMenu", inputs), 2, 2);

    auto* small = new QWidget();
    auto* smallColumn = new QVBoxLayout(small);
    auto* states = new MultiStateImageWidget(32, 32);
    // The state is added before it is selected by the same name.
    states->addState("record", ":/icons/record.svg");
    states->setState("record");
    auto* progress = new MultilineProgressBar();
    progress->setOrientation(Qt::Horizontal);
    progress->setMax(5);
    progress->setValue(3);
    // The text is written by hand and not derived from the numbers, so it has to change along with
    // the maximum and the value above.
    progress->setText("Recording state 3 of 5");
    progress->setTextAlignment(Qt::AlignCenter);
    progress->setFixedHeight(40);
    // Shows the counter that main() moves on with nextFrame() while the window is open.
    auto* fps = new FPSWidget(counter);
    fps->setSuffix(" fps");
    // One widget for each kind of console entry: the statuses and the averages that main() sets
    // before any window exists.
    auto* statuses = new GlobalConsoleStatusWidget(GlobalConsoleStatusWidget::Status);
    auto* averages = new GlobalConsoleStatusWidget(GlobalConsoleStatusWidget::Averages);
    auto* stateRow = new QHBoxLayout();
    stateRow->addWidget(states);
    stateRow->addWidget(fps, 1);
    smallColumn->addLayout(stateRow);
    smallColumn->addWidget(progress);
    smallColumn->addWidget(statuses);
    smallColumn->addWidget(averages);
    smallColumn->addStretch();
    grid->addWidget(box("MultiStateImageWidget, FPSWidget, MultilineProgressBar, GlobalConsoleStatusWidget", small),
                    2, 3);
    // Equal stretch shares the width evenly as far as the minimum sizes allow: at 1800 pixels a
    // column gets about 450, less margins and spacing.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last: the temporary folder is removed only after the
    // application and the objects below are gone.
    QTemporaryDir home;
    // The home folder and the test mode are set before the application object exists, so paths
    // looked up from then on do not lead to the user's own settings.
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Without an argument the pictures go to the current folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();

    {
        // The sample files are written in a block of their own, so both objects are gone, and the
        // text file is closed, before a window opens the same paths. The "Notes" value has a line
        // break to show a value of two lines.
        KeyValueFile file(home.path() + "/demo.xml", false, false);
        file.setMap({{"Operator", "Lab staff"}, {"Room", "2.14"}, {"Notes", "Eyes closed\nfirst 2 minutes"}});
        file.save();
        // Names and values take turns, one to a line: "Amplifier" goes with "Grid node 3" and
        // "Sampling" with "250 Hz".
        QFile pairs(home.path() + "/pairs.txt");
        if (pairs.open(QIODevice::WriteOnly))
            pairs.write("Amplifier\nGrid node 3\nSampling\n250 Hz\n");
    }
    // These values belong to the whole process, so setting them once serves each window built
    // below.
    GlobalConsole::setStatus("Device", "connected");
    GlobalConsole::setStatus("Recording", "paused");
    GlobalConsole::countAverage("Frame time, ms", 16.4, 1);

    // The holder and the counter live outside the loops, so they outlast the windows that are
    // given pointers to them.
    ImageHolder holder;
    holder.setImage(testPicture());
    FrameRateCounter counter;

    // Two languages with two themes make four rounds. Each builds a new window after both are
    // chosen, so its widgets are created in the right language and theme and need not switch
    // later.
    for (const QString language : {"en-US", "ru-RU"}) {
        LanguageContext::setLanguage(language);
        for (const QString theme : {"light", "dark"}) {
            style->selectTheme(theme);
            BasicWindow* window = buildWindow(home.path(), &holder, &counter);
            window->resize(1800, 1000);
            window->show();
            // One pass may not be enough, since handling an event can post further ones, such as a
            // new layout or a repaint. Each pass also counts as a frame for the frame rate widget.
            for (int i = 0; i < 10; ++i) {
                counter.nextFrame();
                QApplication::processEvents();
            }
            // The first round gives dormantui-en-US-light.png.
            const QString path = out + "/dormantui-" + language + "-" + theme + ".png";
            window->grab().save(path);
            qInfo("%s", qPrintable(path));
            // Each widget's box on its own, to look at closely.
            const QList<QGroupBox*> boxes = window->findChildren<QGroupBox*>();
            // The number in the name is the box's place among the boxes found in the window, so
            // adding one in buildWindow() can renumber others. The placeholders are filled before
            // the folder is put in front, so a percent sign in the folder's name is left as it is.
            for (int i = 0; i < boxes.size(); ++i)
                boxes.at(i)->grab().save(out + QString("/dormantui-%1-%2-box%3.png").arg(language, theme).arg(i));
            window->close();
            // Deleted at once, before the next theme or language is selected, so a switch never
            // reaches a window that is done with.
            delete window;
        }
    }
    return 0;
}
