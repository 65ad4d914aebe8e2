/*
 * Checks how a settings property is described to the outside, once as a bracketed text and once as
 * a JSON object. The tests read a property through getPropertyByName or a whole object through the
 * getAll calls, and compare the result with the class-info texts and current values. Described
 * gathers flags, rules and an enumeration that the shared classes lack. FixedTranslator is
 * installed in one test only, to show which keys appear or change once a translation exists.
 */
#include "testsettings.h"

#include "settings/metadescription.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTest>
#include <QTranslator>

// Answers a few fixed texts per context, the way an installed translation would.
class FixedTranslator : public QTranslator
{
public:
    // The disambiguation text and the plural number are ignored. A pair missing from the table
    // yields a null string, which Qt takes as no translation found, so the lookup falls back to
    // the source text.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // Context and source are joined with a bar, for example "Generic|uV". Names, categories
        // and suffixes are listed under Generic, enumeration keys under the name of their
        // enumeration, as in "Gender|Female".
        const QString key = QLatin1String(context) + QLatin1Char('|') + QString::fromUtf8(sourceText);
        static const QMap<QString, QString> table{
            {"Generic|Amplitude", "Амплитуда"},     {"Generic|1.Common", "Общие"},
            {"Generic|uV", "мкВ"},                  {"Generic|AmplitudeDescription", "Размах сигнала"},
            {"Generic|Fast", "Быстро"},             {"Gender|Female", "Женский"},
        };
        return table.value(key);
    }
    // No translation file is loaded, so the base class would report itself as empty, and
    // installTranslator returns false for an empty translator.
    bool isEmpty() const override { return false; }
};

// Amplitude carries nearly all the special entries, Mode is editable but not visible, Gender has
// no default text, and Internal has no editable mark. The tests below depend on these differences
// and on the order of declaration.
class Described : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(double Amplitude READ getAmplitude WRITE setAmplitude NOTIFY changedAmplitude)
    Q_CLASSINFO("AmplitudeEditable", "true")
    Q_CLASSINFO("AmplitudeCategory", "1.Common")
    Q_CLASSINFO("AmplitudeSuffix", "uV")
    Q_CLASSINFO("AmplitudePrefix", "!-±")
    Q_CLASSINFO("AmplitudeDescription", "AmplitudeDescription")
    Q_CLASSINFO("AmplitudeSpecialType", "PickFile:*.edf")
    Q_CLASSINFO("AmplitudeVisibleBound", "Mode:Fast;Enabled")
    Q_CLASSINFO("AmplitudeNoDefault", "")
    Q_CLASSINFO("AmplitudeReadOnly", "")
    Q_PROPERTY(QString Mode READ getMode WRITE setMode NOTIFY changedMode)
    Q_CLASSINFO("ModeEditable", "true")
    Q_CLASSINFO("ModeNotVisible", "true")
    Q_CLASSINFO("ModeDefault", "\"Fast\"")
    Q_PROPERTY(SubjectGender::Gender Gender READ getGender WRITE setGender NOTIFY changedGender)
    Q_CLASSINFO("GenderEditable", "true")
    Q_PROPERTY(int Internal READ getInternal WRITE setInternal NOTIFY changedInternal)

public:
    // No path and no autosave: this object is only described, not written.
    Described()
        : OTSettings(QString(), false)
    {
    }

    SETTING_PLAIN(double, Amplitude, 2.5)
    SETTING_PLAIN(QString, Mode, QStringLiteral("Fast"))
    SETTING_PLAIN(SubjectGender::Gender, Gender, SubjectGender::Female)
    SETTING_PLAIN(int, Internal, 0)

signals:
    void changedAmplitude(double value);
    void changedMode(QString value);
    void changedGender(SubjectGender::Gender value);
    void changedInternal(int value);
};

class tst_Capabilities : public QObject
{
    Q_OBJECT

    static QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

private slots:
    void capabilityTextOfTheExample()
    {
        DeviceSettings settings;
        // The text form holds name, type, default, value and the numeric limits with the step;
        // category, suffix and suggestions do not appear in it.
        QCOMPARE(settings.getPropertyCapabilities(QStringLiteral("VisualYScale")).value(QStringLiteral("VisualYScale")),
                 QStringLiteral("[\"name\"=\"VisualYScale\", \"type\"=\"double\", \"default\"=\"10\", \"value\"=\"10\", "
                                "\"minimum\"=\"0.1\", \"maximum\"=\"10000\", \"step\"=\"10\"]"));
        // Property lookup is case-sensitive, and an unknown name gives an empty result.
        QVERIFY(settings.getPropertyCapabilities(QStringLiteral("visualyscale")).isEmpty());

        QCOMPARE(OTSettings::getPropertyCapabilitiesString(settings.getPropertyByName(QStringLiteral("Title"))),
                 QStringLiteral("[\"name\"=\"Title\", \"type\"=\"QString\", \"default\"=\"\", \"value\"=\"\"]"));
        VisualDeviceItem item;
        item.setTitle(QStringLiteral("a \"b\""));
        // Quotes inside a value are copied as they are, without escaping, so this text is for
        // reading and cannot be split reliably at its quotes.
        QCOMPARE(OTSettings::getPropertyCapabilitiesString(item.getPropertyByName(QStringLiteral("Title"))),
                 QStringLiteral("[\"name\"=\"Title\", \"type\"=\"QString\", \"default\"=\"\", \"value\"=\"a \"b\"\"]"));

        const auto all = settings.getAllCapabilities();
        QCOMPARE(all.size(), settings.getPropertiesNames().size());
        // The list follows the order of declaration, so the first entry belongs to VisualYScale.
        QCOMPARE(all.first().firstKey(), QStringLiteral("VisualYScale"));
    }

    void capabilityObjectOfTheExample()
    {
        DeviceSettings settings;
        // QJsonObject keeps its keys sorted, with capitals before small letters, which is why
        // Precision and Suggestions lead. The limits, step and value are numbers, while the
        // default stays the text from the class info: "10" beside 10.
        QCOMPARE(compact(OTSettings::getPropertyCapabilities(settings.getPropertyByName(QStringLiteral("VisualYScale")))),
                 QStringLiteral("{\"Precision\":\"1\",\"Suggestions\":\"0.1, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, "
                                "2000, 5000\",\"category\":\"1.Common\",\"default\":\"10\",\"max\":10000,\"min\":0.1,"
                                "\"name\":\"VisualYScale\",\"step\":10,\"suffix\":\"uV/mm\",\"type\":\"double\",\"value\":10}"));
        VisualDeviceItem item;
        const QJsonObject title = OTSettings::getPropertyCapabilities(item.getPropertyByName(QStringLiteral("Title")));
        // Without a default text the key is left out of the object, whereas the text form above
        // still prints an empty default for the same property.
        QVERIFY(!title.contains(QStringLiteral("default")));
    }

    void flagsRulesAndEnumerations()
    {
        Described settings;
        const QJsonObject amplitude = OTSettings::getPropertyCapabilities(settings.getPropertyByName(QStringLiteral("Amplitude")));
        // The class info says "!-±", yet only the sign itself is reported.
        QCOMPARE(amplitude.value(QStringLiteral("prefix")).toString(), QStringLiteral("±"));
        QCOMPARE(amplitude.value(QStringLiteral("suffix")).toString(), QStringLiteral("uV"));
        QCOMPARE(amplitude.value(QStringLiteral("specialType")).toString(), QStringLiteral("PickFile:*.edf"));
        // The special type is kept whole and also split at the colon: PickFile:*.edf gives the
        // option PickFile and the extensions *.edf.
        QCOMPARE(amplitude.value(QStringLiteral("pickOption")).toString(), QStringLiteral("PickFile"));
        QCOMPARE(amplitude.value(QStringLiteral("pickExtensions")).toString(), QStringLiteral("*.edf"));
        // The rule comes back normalised: a bare name gains the value true and the clauses are
        // ordered by name, so "Mode:Fast;Enabled" turns into "Enabled:true;Mode:Fast".
        QCOMPARE(amplitude.value(QStringLiteral("visibleBound")).toString(), QStringLiteral("Enabled:true;Mode:Fast"));
        QCOMPARE(amplitude.value(QStringLiteral("description")).toString(), QStringLiteral("AmplitudeDescription"));
        QCOMPARE(amplitude.value(QStringLiteral("hideDefault")), QJsonValue(true));
        QCOMPARE(amplitude.value(QStringLiteral("readOnly")), QJsonValue(true));
        QVERIFY(!amplitude.contains(QStringLiteral("hidden")));
        QVERIFY(!amplitude.contains(QStringLiteral("min")));
        QVERIFY(!amplitude.contains(QStringLiteral("nameTranslated")));

        // Choices for a text property can be supplied at run time through the property
        // description. They are reported under enums, while the keys of a real enumeration, as for
        // Gender below, are reported under enum.
        settings.getPropertyByName(QStringLiteral("Mode"))->enums = {QStringLiteral("Fast"), QStringLiteral("Slow")};
        const QJsonObject mode = OTSettings::getPropertyCapabilities(settings.getPropertyByName(QStringLiteral("Mode")));
        QCOMPARE(mode.value(QStringLiteral("hidden")), QJsonValue(true));
        QCOMPARE(mode.value(QStringLiteral("enums")).toArray(), (QJsonArray{"Fast", "Slow"}));
        QCOMPARE(mode.value(QStringLiteral("default")).toString(), QStringLiteral("Fast"));

        const QJsonObject gender = OTSettings::getPropertyCapabilities(settings.getPropertyByName(QStringLiteral("Gender")));
        QCOMPARE(gender.value(QStringLiteral("enum")).toArray(), (QJsonArray{"Unspecified", "Male", "Female"}));
        QCOMPARE(gender.value(QStringLiteral("value")).toString(), QStringLiteral("Female"));

        // With false, Mode drops out because it is marked not visible and Internal because it is
        // not editable; with true all four properties are returned.
        const QJsonArray visible = settings.getAllCapabilitiesJson(false);
        QCOMPARE(visible.size(), 2);
        QCOMPARE(visible.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Amplitude"));
        QCOMPARE(visible.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Gender"));
        QCOMPARE(settings.getAllCapabilitiesJson(true).size(), 4);
    }

    void translationsAppearWhenTheyDiffer()
    {
        // Installed before the settings object is made, so both its construction and the
        // description calls run with the translations in place.
        FixedTranslator translator;
        QCoreApplication::installTranslator(&translator);
        Described settings;
        settings.getPropertyByName(QStringLiteral("Mode"))->enums = {QStringLiteral("Fast"), QStringLiteral("Slow")};
        const QJsonObject amplitude = OTSettings::getPropertyCapabilities(settings.getPropertyByName(QStringLiteral("Amplitude")));
        const QJsonObject mode = OTSettings::getPropertyCapabilities(settings.getPropertyByName(QStringLiteral("Mode")));
        const QJsonObject gender = OTSettings::getPropertyCapabilities(settings.getPropertyByName(QStringLiteral("Gender")));
        // The objects are complete by now. Comparing them after the removal shows that the
        // translated texts were stored in them and are not looked up later.
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(amplitude.value(QStringLiteral("nameTranslated")).toString(), QStringLiteral("Амплитуда"));
        QCOMPARE(amplitude.value(QStringLiteral("categoryTranslated")).toString(), QStringLiteral("Общие"));
        QCOMPARE(amplitude.value(QStringLiteral("suffixTranslated")).toString(), QStringLiteral("мкВ"));
        // The table has no entry for the sign, and a translated key is added only when the
        // translation differs from the source.
        QVERIFY(!amplitude.contains(QStringLiteral("prefixTranslated")));
        QCOMPARE(amplitude.value(QStringLiteral("description")).toString(), QStringLiteral("Размах сигнала"));
        // A list is translated entry by entry: Fast has a translation, Slow does not and keeps its
        // own text, so positions still match those in enums.
        QCOMPARE(mode.value(QStringLiteral("enumsTranslations")).toArray(), (QJsonArray{"Быстро", "Slow"}));
        QCOMPARE(gender.value(QStringLiteral("enumTranslations")).toArray(), (QJsonArray{"Unspecified", "Male", "Женский"}));
    }
};

// Creates a QCoreApplication, which installing a translator requires, without needing a display.
// The two includes that follow bring in the meta-object code for the classes of this source and of
// testsettings.h.
QTEST_GUILESS_MAIN(tst_Capabilities)
#include "tst_capabilities.moc"
#include "moc_testsettings.cpp"
