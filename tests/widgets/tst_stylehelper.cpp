/*
 * Drives the StyleHelper singleton from theme text to painted pixels: variables are parsed,
 * substituted into the style sheets installed on the application, and then looked up by name or
 * read back from grabbed widgets. Around that core come the callbacks run on a theme change, the
 * binding of a setting and a system colour scheme to the current theme, and contrast checks on the
 * resulting colours. The tests share one StyleHelper and one QApplication, so registered themes,
 * style files and custom values can carry over from one slot to the next. Qt Test runs the slots
 * in declaration order, and some expectations depend on that order.
 */
#include "core/abstractsettings.h"
#include "widgets/colorschemesource.h"
#include "widgets/platformcolorscheme.h"
#include "widgets/stylehelper.h"
#include "wcagcontrast.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

using sigmoratest::wcagContrast;

// The smallest settings object: one integer property, announced on every change.
class ThemeSetting : public AbstractSettings
{
public:
    // This double describes no properties, so code handed a ThemeSetting has to work with a null
    // descriptor.
    AbstractMetaDescriptor* metaDescriptor() override { return nullptr; }
    QVariant getValue(QString name, QVariant def) override
    {
        // Any other name falls through to the caller's default, so a misspelt property name reads
        // as unset rather than as theme 0.
        return name == QLatin1String("ColorTheme") ? QVariant(value) : def;
    }
    bool setValue(QString name, QVariant v) override
    {
        // A refused name leaves the value alone and sends no signal.
        if (name != QLatin1String("ColorTheme"))
            return false;
        // The value is stored before the signal goes out, because a receiver that calls getValue()
        // from its slot must already see the new number. The signal is sent even if the number is
        // the same as before.
        value = v.toInt();
        emit propertyChanged(name);
        return true;
    }
    // As systemThemeFollowsTheColorScheme shows, 0 follows the system scheme, 1 selects "light"
    // and 2 selects "dark".
    int value = 0;
};

// Supplies --n-font-weight by hand as a custom value. installedSheetIsSubstitutedInPathOrder later
// looks for its result, "font-weight: normal;", and expects the name to be gone from the sheet.
void registerLooks()
{
    StyleHelper* s = StyleHelper::Instance();
    s->setCustomValue("--n-font-weight", "normal");
    s->addStudioStyles();
}

// Renders the widget into an image with grab(), which also works for a widget that was never
// shown. Widget coordinates are used as image pixels, so the point is the centre at a device pixel
// ratio of 1: a 60 by 30 button is read at (30, 15). Buttons measured this way have no text, which
// would otherwise cover the face.
QColor centerPixel(QWidget* w)
{
    return w->grab().toImage().pixelColor(w->width() / 2, w->height() / 2);
}
} // namespace

// A slot ending in _data fills the table for the slot of the same name without the suffix, which
// then runs once per row.
class TestStyleHelper : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots, so the themes and sheets are registered for
    // the whole run. Asking for a fixed font keeps text metrics from following the desktop's font
    // setting.
    void initTestCase()
    {
        QApplication::setFont(QFont("DejaVu Sans", 9));
        registerLooks();
    }

    void parseThemeRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << ":root {\n  --n-a: #FFF;\n}" << "--n-a" << "#FFF";
        QTest::newRow("colon without blank is no variable") << "--n-a:#FFF;" << "--n-a" << "<none>";
        QTest::newRow("two semicolons keep one") << "--n-a: #FFF;;" << "--n-a" << "#FFF;";
        // The blank before the colon belongs to neither part: the line has to yield exactly
        // "--n-a" and "red", with the carriage return gone as well.
        QTest::newRow("blanks trimmed, CR dropped") << "   --n-a :   red  ;\r\n" << "--n-a" << "red";
        QTest::newRow("later line wins") << "--n-a: 1;\n--n-a: 2;" << "--n-a" << "2";
        // The text splits into three parts at its two separators, and such a line is dropped whole
        // instead of giving "b" or "b: c".
        QTest::newRow("two separators ignored") << "--n-a: b: c;" << "--n-a" << "<none>";
        // The colon inside the quotes is followed by a slash, not a blank, so it does not count as
        // a separator and the resource path survives with its quotes.
        QTest::newRow("quotes and colons kept") << "--n-i: \":/icons/x.svg\";" << "--n-i" << "\":/icons/x.svg\"";
    }
    void parseThemeRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, value);
        const QMap<QString, QString> vars = StyleHelper::parseTheme(text);
        // The default tells a variable that is absent from one that is present with an empty
        // value.
        QCOMPARE(vars.value(name, "<none>"), value);
    }

    void themeResourcesDefineTheSameVariables()
    {
        StyleHelper* s = StyleHelper::Instance();
        // The exact list holds because no earlier slot registers a theme; "MyDark" is added
        // further down, so this test has to stay ahead of that one.
        QCOMPARE(s->themes(), (QList<QString>{"dark", "light"}));
        s->selectTheme("light");
        const auto light = s->currentThemeValues();
        s->selectTheme("dark");
        const auto dark = s->currentThemeValues();
        // A variable added to both themes means raising this number. The key comparison after it
        // catches one added to a single theme, whose name would stay unreplaced in the sheet under
        // the other.
        QCOMPARE(light.size(), 36);
        QCOMPARE(light.keys(), dark.keys());
        QCOMPARE(light.value("--n-accent"), QString("#7AC"));
        QCOMPARE(dark.value("--n-chevron-up"), QString("\":/icons/chevron-up-dark.svg\""));
    }

    // Needs to run before styleFilesJoinInPathOrder, whose files sort to the front of the sheet
    // and would break the check on its beginning.
    void installedSheetIsSubstitutedInPathOrder()
    {
        StyleHelper* s = StyleHelper::Instance();
        s->selectTheme("light");
        const QString sheet = qApp->styleSheet();
        // The application sheet sorts before the toolkit sheet.
        QVERIFY(sheet.startsWith("QWidget#page {\n    background: #FFF;\n}\n"));
        QVERIFY(sheet.indexOf("#buttonLeft") < sheet.indexOf("QMainWindow, QWindow"));
        QVERIFY(sheet.contains("QPushButton:!flat:hover, QToolButton:!flat:hover {\n"
                               "    background: #E1E5E9;\n    border: 1px solid #DDD;\n}"));
        QVERIFY(sheet.contains("QCheckBox::indicator:checked {\n    image: url(\":/icons/check.svg\");\n}"));
        QVERIFY(sheet.contains("QPushButton#positive:!disabled {\n    background: #3C0;\n}"));
        QVERIFY(sheet.contains("min-height: 20.8px;"));
        QVERIFY(sheet.contains("font-weight: normal;"));
        // Each sheet is followed by "\r\n" when they are joined, the last one too, so the final
        // "}\n" of the text comes before one more line end.
        QVERIFY(sheet.endsWith("}\n\r\n"));

        // Only the three names no theme defines stay as written.
        QSet<QString> left;
        // Whatever still looks like a variable name after substitution is collected; the set folds
        // repeated uses of a name into one entry. A new variable used in a sheet but defined
        // nowhere shows up here.
        QRegularExpression var("--n-[a-z-]+");
        for (auto it = var.globalMatch(sheet); it.hasNext();)
            left.insert(it.next().captured());
        QCOMPARE(left, (QSet<QString>{"--n-sub-background", "--n-btn-background", "--n-alt-text-color"}));

        // The second selection must start again from the sheet text with the names in it.
        // Replacing within the installed sheet would find no names left, and the hover colour
        // would stay #E1E5E9.
        s->selectTheme("dark");
        QVERIFY(qApp->styleSheet().contains("QPushButton:!flat:hover, QToolButton:!flat:hover {\n"
                                            "    background: #414549;"));
    }

    void styleFollowsDarkFlagWithFallback()
    {
        StyleHelper* s = StyleHelper::Instance();
        QTemporaryDir dir;
        QFile f(dir.filePath("t.css"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(":root {\n--n-bg: #123456;\n}\n");
        // Closing flushes the buffered text to disk, so that StyleHelper finds the whole rule when
        // it reads the file.
        f.close();
        s->addThemeFile(f.fileName(), "MyDark");
        // A theme with a single variable is enough here: selecting it turns isDark() on and brings
        // the Fusion style, and "light" below turns the flag off again.
        s->selectTheme("MyDark");
        QVERIFY(s->isDark());
        QCOMPARE(s->styleName(), QString("Fusion"));
        QCOMPARE(StyleHelper::ThemeColor("--n-bg"), QColor("#123456"));

        s->selectTheme("light");
        QVERIFY(!s->isDark());
        // No "windowsvista" here: the first key it contains is taken.
        if (!QStyleFactory::keys().contains("windowsvista") && QStyleFactory::keys().contains("Windows"))
            QCOMPARE(s->styleName(), QString("Windows"));
        QCOMPARE(StyleHelper::MainColor(), QColor("#303030"));
        s->selectTheme("dark");
        QCOMPARE(StyleHelper::MainColor(), QColor(Qt::white));
    }

    void unknownThemeChangesNothingButSignals()
    {
        StyleHelper* s = StyleHelper::Instance();
        s->selectTheme("dark");
        const QString sheet = qApp->styleSheet();
        // The spy is created after the first selection, so it counts the signal of the failed one
        // alone.
        QSignalSpy spy(s, &StyleHelper::changed);
        s->selectTheme("Dark"); // names are case-sensitive
        // The signal is sent although no theme was selected, so a receiver cannot take changed()
        // as proof that the theme is a different one.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s->currentTheme(), QString("dark"));
        QVERIFY(s->isDark());
        QCOMPARE(qApp->styleSheet(), sheet);
    }

    void customValuesAndDefaults()
    {
        StyleHelper* s = StyleHelper::Instance();
        s->selectTheme("light");
        // The default is for names without a value. --n-chevron-up has one, a quoted icon path,
        // which is no colour; the lookup then gives an invalid QColor and not the red passed as
        // default.
        QCOMPARE(StyleHelper::ThemeColor("--n-nothing", QColor(1, 2, 3)), QColor(1, 2, 3));
        QCOMPARE(StyleHelper::ThemeValue("--n-nothing", "dflt"), QString("dflt"));
        QVERIFY(!StyleHelper::ThemeColor("--n-chevron-up", Qt::red).isValid());

        // The custom value must outlast a fresh selection of the theme and reach both the lookup
        // and the sheet. Nothing here takes it back afterwards.
        s->setCustomValue("--n-tooltip-bg", "#010203");
        s->selectTheme("light");
        QCOMPARE(StyleHelper::ThemeColor("--n-tooltip-bg"), QColor("#010203"));
        QVERIFY(qApp->styleSheet().contains("background-color: #010203;"));
    }

    void styleFilesJoinInPathOrder()
    {
        QTemporaryDir dir;
        // Each call opens its own QFile, whose destructor flushes and closes it, so the text is on
        // disk before addStyleFile() is called. QVERIFY returns from the lambda on failure, not
        // from the test.
        auto write = [&](const QString& name, const QByteArray& text) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write("b.css", "B --n-bg");
        write("a.css", "A --n-bg");
        StyleHelper* s = StyleHelper::Instance();
        // The files are added as b, then a, and expected as a, then b: the path decides the order,
        // not the call. The file that does not exist must not keep the other two from being
        // installed.
        s->addStyleFile(dir.filePath("b.css"));
        s->addStyleFile(dir.filePath("a.css"));
        s->addStyleFile(dir.filePath("missing.css"));
        s->selectTheme("dark");
        // Temporary paths sort before the resource paths.
        QVERIFY(qApp->styleSheet().startsWith("A #222\r\nB #222\r\n"));
    }

    void linksRunInOrderAndEndWithOwner()
    {
        StyleHelper* s = StyleHelper::Instance();
        QStringList calls;
        auto* a = new QObject;
        auto* b = new QObject;
        // The last argument asks for a first call right away: "a" runs at once, "b" waits for the
        // next change, and the link without an owner never runs in spite of its true.
        StyleHelper::Link(a, [&] { calls << "a"; }, true);
        StyleHelper::Link(b, [&] { calls << "b"; }, false);
        StyleHelper::Link(nullptr, [&] { calls << "null"; }, true);
        QCOMPARE(calls, QStringList{"a"});
        // Setting a custom value runs the links just as selecting a theme does, in the order they
        // were made.
        s->setCustomValue("--n-x", "1");
        QCOMPARE(calls, (QStringList{"a", "a", "b"}));

        calls.clear();
        // Deleting the owner is all it takes to end its link; there is no call to remove a single
        // one.
        delete a;
        s->selectTheme("light");
        QCOMPARE(calls, QStringList{"b"});

        calls.clear();
        // Object b is still alive here, so the silence that follows comes from Clean() and not
        // from a destroyed owner.
        StyleHelper::Clean();
        s->selectTheme("dark");
        s->setCustomValue("--n-x", "2");
        QVERIFY(calls.isEmpty());
        QCOMPARE(s->linkCount(), 0);
        delete b;

        // Links made after a clean work again.
        QObject c;
        StyleHelper::Link(&c, [&] { calls << "c"; }, false);
        s->selectTheme("light");
        QCOMPARE(calls, QStringList{"c"});
    }

    void linkedWidgetDestroyedDuringThemeChange()
    {
        // A reaction that deletes a later owner must not let that owner's reaction run.
        StyleHelper* s = StyleHelper::Instance();
        // Linked after first, so its reaction is due second. By then first's reaction has deleted
        // the widget and set the pointer to null, which also makes a further run harmless, since
        // deleting null does nothing.
        auto* later = new QWidget;
        int laterCalls = 0;
        QWidget first;
        StyleHelper::Link(&first, [&] { delete later; later = nullptr; }, false);
        StyleHelper::Link(later, [&] { ++laterCalls; }, false);
        s->selectTheme("dark");
        QCOMPARE(laterCalls, 0);
        QVERIFY(!later);
    }

    void systemThemeFollowsTheColorScheme()
    {
        StyleHelper* s = StyleHelper::Instance();
        SimulatedColorScheme scheme(true);
        // The source is installed before the setting is bound, so that value 0 can be resolved at
        // the moment of binding: the simulated scheme starts dark, and the theme becomes "dark"
        // without any signal.
        s->setColorSchemeSource(&scheme);
        {
            // The inner block ends the life of the settings object while the scheme and
            // StyleHelper live on, which the checks after it depend on.
            ThemeSetting settings;
            settings.value = 0;
            StyleHelper::InterlinkTheme(&settings, "ColorTheme");
            QCOMPARE(s->currentTheme(), QString("dark"));
            scheme.setDark(false);
            QCOMPARE(s->currentTheme(), QString("light"));

            settings.setValue("ColorTheme", 2);
            QCOMPARE(s->currentTheme(), QString("dark"));
            settings.setValue("ColorTheme", 1);
            QCOMPARE(s->currentTheme(), QString("light"));

            QSignalSpy spy(s, &StyleHelper::changed);
            scheme.setDark(true); // the setting is Light: the system scheme selects nothing
            QCOMPARE(spy.count(), 0);
            QCOMPARE(s->currentTheme(), QString("light"));

            // Returning to 0 must pick up the scheme as it is now. It turned dark while the
            // setting was Light and was ignored then, so the theme goes from "light" to "dark"
            // here.
            settings.setValue("ColorTheme", 0);
            QCOMPARE(s->currentTheme(), QString("dark"));
        }
        // The bindings end with the settings object.
        QSignalSpy spy(s, &StyleHelper::changed);
        scheme.setDark(false);
        QCOMPARE(spy.count(), 0);
        // The scheme is a local object, so StyleHelper is detached from it before the slot ends.
        s->setColorSchemeSource(nullptr);

        // Binding without a settings object has to be harmless; the test merely needs to get past
        // this call.
        StyleHelper::InterlinkTheme(nullptr, "ColorTheme");
        // The enum must be found under its short name, without the class in front, as code that
        // looks up types by string would ask for it.
        QCOMPARE(QMetaType::fromName("ColorThemeEnum"), QMetaType::fromType<StyleHelper::ColorThemeEnum>());
    }

    void platformSchemeFollowsThePalette()
    {
        // Qt 6.4 shows the desktop scheme only through the platform palette.
        PlatformColorScheme scheme;
        QSignalSpy spy(&scheme, &ColorSchemeSource::colorSchemeChanged);
        // Kept for putting the palette back, which is also the second change under test. The run
        // has to start with a light palette, or the final isDark() check would not hold.
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor("#202020"));
        dark.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        // Waits with the event loop running, since the notice of a palette change may arrive after
        // setPalette() has returned.
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(scheme.isDark());
        QApplication::setPalette(original);
        QTRY_COMPARE(spy.count(), 2);
        QVERIFY(!scheme.isDark());
    }

    void themedWidgetsShowThemeColours()
    {
        StyleHelper* s = StyleHelper::Instance();
        // The same button is grabbed under both themes, so the test also shows that an existing
        // widget is restyled by a theme change.
        QPushButton button;
        button.resize(60, 30);
        button.setEnabled(false);
        s->selectTheme("light");
        QCOMPARE(centerPixel(&button), QColor("#E2E2E2"));
        s->selectTheme("dark");
        QCOMPARE(centerPixel(&button), QColor("#2C2C2C"));

        QPushButton positive;
        // The name is set before the first grab, so the id rule QPushButton#positive applies when
        // the style sheet is first worked out for this button.
        positive.setObjectName("positive");
        positive.resize(60, 30);
        QCOMPARE(centerPixel(&positive), QColor("#3C0"));

        QWidget window;
        auto* hovered = new QPushButton(&window);
        hovered->setGeometry(0, 0, 60, 30);
        window.resize(80, 40);
        // Hovering needs a window on screen and a real pointer position, unlike the grabs above.
        // The theme then changes under a resting pointer, and the hover colours must follow
        // without another mouse move.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(hovered, QPoint(30, 15));
        QTRY_VERIFY(hovered->underMouse());
        s->selectTheme("dark");
        QCOMPARE(centerPixel(hovered), QColor("#414549"));
        s->selectTheme("light");
        QCOMPARE(centerPixel(hovered), QColor("#E1E5E9"));
    }

    void focusedLineEditTakesAccentBorder()
    {
        StyleHelper* s = StyleHelper::Instance();
        QWidget window;
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(10, 10, 120, 30);
        window.resize(150, 60);
        window.show();
        // Keyboard focus, and with it the focus border, goes to a widget in the active window,
        // hence the activation and the wait before setFocus().
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // The pixel is taken from the top row at half width, (60, 0) for this field. The light
        // colour is that theme's --n-accent.
        for (const auto& [theme, colour] : {std::pair{"dark", "#159"}, std::pair{"light", "#7AC"}}) {
            s->selectTheme(theme);
            QCoreApplication::processEvents();
            const QImage image = edit->grab().toImage();
            QCOMPARE(image.pixelColor(edit->width() / 2, 0), QColor(colour));
        }
    }

    // The guidelines' own figures: black on white 21, their lightest grey that passes on white #767676 (4.54),
    // and #777 just short of it.
    void contrastRatioFollowsTheGuidelines()
    {
        // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: white against
        // black gives 1.05 / 0.05 = 21, and a colour against itself gives 1, the lowest possible
        // value.
        QCOMPARE(StyleHelper::ContrastRatio(Qt::black, Qt::white), 21.0);
        QVERIFY(qAbs(StyleHelper::ContrastRatio(QColor("#767676"), Qt::white) - 4.54) < 0.01);
        QVERIFY(StyleHelper::ContrastRatio(QColor("#777"), Qt::white) < 4.5);
        QCOMPARE(StyleHelper::ContrastRatio(QColor("#222"), QColor("#222")), 1.0);
    }

    // Colours given for the light theme stay as they are on its white ground, faint ones too, and become
    // readable on the dark one, keeping their hue; those readable there already stay as they are.
    void lightThemeColoursBecomeReadable_data()
    {
        // Each row names the ratio its colour must reach: 4.5 is the guidelines' minimum for
        // normal text, 3.0 the one for large text and graphics.
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("contrast");
        QTest::newRow("annotation") << QColor("#CC3300") << 4.5;
        QTest::newRow("R marker") << QColor("#115599") << 4.5;
        QTest::newRow("pulse value") << QColor("#a32900") << 4.5;
        QTest::newRow("Z channel") << QColor("#0019D6") << 3.0;
        QTest::newRow("node time") << QColor("#C09") << 4.5;
        QTest::newRow("command time") << QColor("#906") << 4.5;
        QTest::newRow("faint grey") << QColor("#999") << 4.5;
        QTest::newRow("half-transparent") << QColor(0x11, 0x55, 0x99, 0x99) << 3.0;
    }
    void lightThemeColoursBecomeReadable()
    {
        QFETCH(QColor, colour);
        QFETCH(double, contrast);
        StyleHelper* s = StyleHelper::Instance();
        s->selectTheme("light");
        // Holds for #999 as well, although it reaches only about 2.8 on white: under the light
        // theme the requested contrast is not enforced.
        QCOMPARE(StyleHelper::ReadableColor(colour, contrast), colour);
        s->selectTheme("dark");
        const QColor ground = s->getThemeColor("--n-bg");
        const QColor readable = StyleHelper::ReadableColor(colour, contrast);
        QVERIFY2(wcagContrast(readable, ground) >= contrast, qPrintable(readable.name()));
        // On the dark ground #222, #999 already has about 5.6 and must come back untouched, while
        // #115599 has about 2.1 and has to become lighter. The two degrees of hue allow for
        // rounding to whole channel values.
        if (wcagContrast(colour, ground) >= contrast)
            QCOMPARE(readable, colour);
        else
            QVERIFY2(qAbs(readable.hslHue() - colour.hslHue()) <= 2, qPrintable(readable.name()));
        // Transparency is not a means to reach the contrast: the half-transparent row must keep
        // its alpha of 0x99.
        QCOMPARE(readable.alpha(), colour.alpha());
        s->selectTheme("light");
    }

    // A focused check box shows its focus in either theme: the border stands out from the ground at least as
    // much as the guidelines ask of a control's outline.
    void focusedCheckBoxShowsItsFocus()
    {
        StyleHelper* s = StyleHelper::Instance();
        QWidget window;
        auto* box = new QCheckBox("Antialiasing", &window);
        box->setGeometry(10, 10, 160, 30);
        window.resize(200, 60);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        for (const char* theme : {"dark", "light"}) {
            s->selectTheme(theme);
            QCoreApplication::processEvents();
            QStyleOptionButton option;
            // Copies the box's rectangle, state and font into the option, from which the style
            // works out where the indicator lies. Its left edge at half height is then a pixel of
            // the border under any style.
            option.initFrom(box);
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            const QImage image = box->grab().toImage();
            const QColor border = image.pixelColor(indicator.left(), indicator.center().y());
            const QColor ground = s->getThemeColor("--n-bg");
            QVERIFY2(wcagContrast(border, ground) >= 3.0, qPrintable(QString(theme) + " " + border.name()));
        }
        s->selectTheme("light");
    }

    // A focused button shows its focus in either theme, the green one of a dialog's default action too: its border
    // stands out from the ground as the guidelines ask of a focus mark (the dotted frame inside it did not).
    void focusedButtonShowsItsFocus()
    {
        StyleHelper* s = StyleHelper::Instance();
        QWidget window;
        auto* plain = new QPushButton("Cancel", &window);
        auto* positive = new QPushButton("Create", &window);
        positive->setObjectName("positive");
        plain->setGeometry(10, 10, 100, 30);
        positive->setGeometry(120, 10, 100, 30);
        window.resize(240, 60);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (QPushButton* button : {plain, positive}) {
            for (const char* theme : {"dark", "light"}) {
                s->selectTheme(theme);
                // Takes the focus off the button, which still has it from the pass before, so that
                // the idle picture really shows the unfocused state.
                window.setFocus();
                QCoreApplication::processEvents();
                // The size comes from the grabbed picture, not the widget, so the sample points
                // are in image pixels. At a ratio of 1 the 100 by 30 button is read at (50, 1) and
                // (1, 15).
                const QSize size = button->grab().size();
                const QColor idle = button->grab().toImage().pixelColor(size.width() / 2, 0);
                button->setFocus();
                QTRY_VERIFY(button->hasFocus());
                QCoreApplication::processEvents();
                const QImage image = button->grab().toImage();
                const QString what = button->text() + " " + theme;
                for (const QPoint& edge : {QPoint(size.width() / 2, 1), QPoint(1, size.height() / 2)}) {
                    const QColor border = image.pixelColor(edge);
                    QVERIFY2(wcagContrast(border, s->getThemeColor("--n-bg")) >= 3.0, qPrintable(what + " " + border.name()));
                }
                // Contrast alone would also be met by a border that is there all the time, or by
                // the green face. The outermost row therefore has to differ from the idle picture
                // too.
                QVERIFY2(image.pixelColor(size.width() / 2, 0) != idle, qPrintable(what));
            }
        }
        s->selectTheme("light");
    }

    // The stops that are no framed button show their focus too: a flat icon button (the main menu's) and the current
    // tab of a focused tab bar get a border that stands out from what is around it, where a faint dotted frame was all.
    void flatButtonsAndTabsShowTheirFocus()
    {
        StyleHelper* s = StyleHelper::Instance();
        QWidget window;
        auto* flat = new QPushButton("=", &window);
        flat->setFlat(true);
        flat->setGeometry(10, 10, 32, 32);
        auto* tabs = new QTabBar(&window);
        tabs->addTab("Home");
        tabs->addTab("Live");
        tabs->setGeometry(60, 10, 200, 40);
        window.resize(280, 60);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (const char* theme : {"dark", "light"}) {
            s->selectTheme(theme);
            // The element type is spelled out because a QPushButton* and a QTabBar* give no common
            // type to deduce.
            for (QWidget* stop : std::initializer_list<QWidget*>{flat, tabs}) {
                // For the bar, just the first tab is measured: it becomes the current one when it
                // is added to the empty bar.
                const QRect area = stop == tabs ? tabs->tabRect(0) : flat->rect();
                const QPoint edge(area.left() + 1, area.center().y());
                window.setFocus();
                QCoreApplication::processEvents();
                const QColor idle = stop->grab().toImage().pixelColor(edge);
                stop->setFocus();
                QTRY_VERIFY(stop->hasFocus());
                QCoreApplication::processEvents();
                const QColor border = stop->grab().toImage().pixelColor(edge);
                const QString what = QString(stop->metaObject()->className()) + " " + theme + " " + border.name()
                                     + " on " + idle.name();
                // Compared with the same pixel before focus, not with --n-bg, because a tab or
                // flat button need not have the window's ground behind it.
                QVERIFY2(wcagContrast(border, idle) >= 3.0, qPrintable(what));
            }
        }
        s->selectTheme("light");
    }

    // In either theme a disabled button stands out from the window around it, and the chosen row of a combo
    // box's list from the others.
    void disabledButtonsAndChosenRowsShow()
    {
        StyleHelper* s = StyleHelper::Instance();
        QWidget window;
        window.setObjectName("winbg");
        auto* button = new QPushButton("Create", &window);
        button->setGeometry(20, 20, 100, 30);
        button->setEnabled(false);
        auto* combo = new QComboBox(&window);
        combo->addItems({"System defined", "Light", "Dark"});
        combo->setGeometry(20, 70, 160, 30);
        window.resize(200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Sum of the three channel differences, from 0 to 765. For example, #222222 and #2C2C2C
        // differ by 10 in each channel, which makes 30. Contrast ratios would be too strict a
        // measure for such deliberately quiet differences.
        auto distance = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        };
        for (const char* theme : {"dark", "light"}) {
            s->selectTheme(theme);
            QCoreApplication::processEvents();
            const QImage shot = window.grab().toImage();
            // The button starts at (20, 20), so (10, 10) is bare window. Below, (20, 35) lies on
            // the button's left edge and (70, 35) in its middle.
            const QColor around = shot.pixelColor(10, 10);
            QVERIFY2(distance(shot.pixelColor(20, 35), around) >= 24, theme); // its border
            QVERIFY2(distance(shot.pixelColor(70, 35), around) >= 12, theme); // its face

            combo->showPopup();
            QAbstractItemView* list = combo->view();
            QTRY_VERIFY(list->isVisible());
            // Moves the mark in the open list without activating the entry, so the combo box
            // itself stays at row 0. Row 2 serves for comparison, being neither marked nor the
            // combo's current entry.
            list->setCurrentIndex(list->model()->index(1, 0));
            const QImage rows = list->grab().toImage();
            const QPoint chosen = list->visualRect(list->model()->index(1, 0)).center();
            const QPoint other = list->visualRect(list->model()->index(2, 0)).center();
            // Both rows are read close to the left edge, at x = 4, to compare their backgrounds
            // rather than the lettering further in.
            QVERIFY2(distance(rows.pixelColor(4, chosen.y()), rows.pixelColor(4, other.y())) >= 60, theme);
            // Closed before the next theme is selected, so each pass opens the list afresh under
            // its own theme.
            combo->hidePopup();
        }
    }
};

// Creates the QApplication that the widgets and style sheets need, then runs the slots. The moc
// output is included after it because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(TestStyleHelper)
#include "tst_stylehelper.moc"
