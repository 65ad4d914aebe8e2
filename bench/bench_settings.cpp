// Cost of the settings object's road: one setter call until the whole file is replaced on disk,
// the serialising alone, and reloading a file, for objects of 10, 30 and 100 properties.

#include "settings/otsettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// The property pattern of the system's settings classes.
#define BENCH_SETTING(X, DEF)                                                                                          \
public:                                                                                                                \
    double get##X() const { return m_##X; }                                                                            \
    void set##X(double value)                                                                                          \
    {                                                                                                                  \
        if (m_##X == value)                                                                                            \
            return;                                                                                                    \
        m_##X = value;                                                                                                 \
        emit changed##X(value);                                                                                        \
        changedProperty(QStringLiteral(#X));                                                                           \
    }                                                                                                                  \
    void reset##X() { set##X(DEF); }                                                                                   \
                                                                                                                       \
private:                                                                                                               \
    double m_##X = DEF;

class Settings10 : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(double P001 READ getP001 WRITE setP001 RESET resetP001 NOTIFY changedP001)
    Q_CLASSINFO("P001Editable", "true")
    Q_CLASSINFO("P001Default", "1.5")
    Q_PROPERTY(double P002 READ getP002 WRITE setP002 RESET resetP002 NOTIFY changedP002)
    Q_CLASSINFO("P002Editable", "true")
    Q_CLASSINFO("P002Default", "2.5")
    Q_PROPERTY(double P003 READ getP003 WRITE setP003 RESET resetP003 NOTIFY changedP003)
    Q_CLASSINFO("P003Editable", "true")
    Q_CLASSINFO("P003Default", "3.5")
    Q_PROPERTY(double P004 READ getP004 WRITE setP004 RESET resetP004 NOTIFY changedP004)
    Q_CLASSINFO("P004Editable", "true")
    Q_CLASSINFO("P004Default", "4.5")
    Q_PROPERTY(double P005 READ getP005 WRITE setP005 RESET resetP005 NOTIFY changedP005)
    Q_CLASSINFO("P005Editable", "true")
    Q_CLASSINFO("P005Default", "5.5")
    Q_PROPERTY(double P006 READ getP006 WRITE setP006 RESET resetP006 NOTIFY changedP006)
    Q_CLASSINFO("P006Editable", "true")
    Q_CLASSINFO("P006Default", "6.5")
    Q_PROPERTY(double P007 READ getP007 WRITE setP007 RESET resetP007 NOTIFY changedP007)
    Q_CLASSINFO("P007Editable", "true")
    Q_CLASSINFO("P007Default", "7.5")
    Q_PROPERTY(double P008 READ getP008 WRITE setP008 RESET resetP008 NOTIFY changedP008)
    Q_CLASSINFO("P008Editable", "true")
    Q_CLASSINFO("P008Default", "8.5")
    Q_PROPERTY(double P009 READ getP009 WRITE setP009 RESET resetP009 NOTIFY changedP009)
    Q_CLASSINFO("P009Editable", "true")
    Q_CLASSINFO("P009Default", "9.5")
    Q_PROPERTY(double P010 READ getP010 WRITE setP010 RESET resetP010 NOTIFY changedP010)
    Q_CLASSINFO("P010Editable", "true")
    Q_CLASSINFO("P010Default", "10.5")

public:
    // Starts with XML as the format; a benchmark that wants JSON switches with setFormat
    // afterwards. The in-class defaults of the fields are assigned only after the OTSettings
    // constructor has returned, so values from a file can only reach them later, as with reload.
    explicit Settings10(QString path = QString(), bool autoSave = true)
        : OTSettings(path, autoSave, nullptr, XML)
    {
    }

    // The first argument is pasted into the getter, setter, reset, field and signal names and is
    // also passed as text to changedProperty, so it must match the Q_PROPERTY name exactly. On a
    // fresh object setP001(1.5) returns at the equality test, while setP001(2) stores 2, emits
    // changedP001(2) and then calls changedProperty with "P001". Each expansion ends in a private
    // section, so whatever follows the list needs its own access label.
    BENCH_SETTING(P001, 1.5)
    BENCH_SETTING(P002, 2.5)
    BENCH_SETTING(P003, 3.5)
    BENCH_SETTING(P004, 4.5)
    BENCH_SETTING(P005, 5.5)
    BENCH_SETTING(P006, 6.5)
    BENCH_SETTING(P007, 7.5)
    BENCH_SETTING(P008, 8.5)
    BENCH_SETTING(P009, 9.5)
    BENCH_SETTING(P010, 10.5)

signals:
    // Signals are declared by hand because the macro only emits them; without a matching
    // declaration the setter does not compile. The setter stores the value before it emits, so a
    // directly connected slot that calls the getter already sees the new value, but it runs before
    // changedProperty is called.
    void changedP001(double value);
    void changedP002(double value);
    void changedP003(double value);
    void changedP004(double value);
    void changedP005(double value);
    void changedP006(double value);
    void changedP007(double value);
    void changedP008(double value);
    void changedP009(double value);
    void changedP010(double value);
};

// Adds twenty properties, P011 to P030, to the ten it inherits. The meta-object system lists
// inherited properties together with a class's own, so code that walks the properties of this
// object meets all thirty.
class Settings30 : public Settings10
{
    Q_OBJECT
    Q_PROPERTY(double P011 READ getP011 WRITE setP011 RESET resetP011 NOTIFY changedP011)
    Q_CLASSINFO("P011Editable", "true")
    Q_CLASSINFO("P011Default", "11.5")
    Q_PROPERTY(double P012 READ getP012 WRITE setP012 RESET resetP012 NOTIFY changedP012)
    Q_CLASSINFO("P012Editable", "true")
    Q_CLASSINFO("P012Default", "12.5")
    Q_PROPERTY(double P013 READ getP013 WRITE setP013 RESET resetP013 NOTIFY changedP013)
    Q_CLASSINFO("P013Editable", "true")
    Q_CLASSINFO("P013Default", "13.5")
    Q_PROPERTY(double P014 READ getP014 WRITE setP014 RESET resetP014 NOTIFY changedP014)
    Q_CLASSINFO("P014Editable", "true")
    Q_CLASSINFO("P014Default", "14.5")
    Q_PROPERTY(double P015 READ getP015 WRITE setP015 RESET resetP015 NOTIFY changedP015)
    Q_CLASSINFO("P015Editable", "true")
    Q_CLASSINFO("P015Default", "15.5")
    Q_PROPERTY(double P016 READ getP016 WRITE setP016 RESET resetP016 NOTIFY changedP016)
    Q_CLASSINFO("P016Editable", "true")
    Q_CLASSINFO("P016Default", "16.5")
    Q_PROPERTY(double P017 READ getP017 WRITE setP017 RESET resetP017 NOTIFY changedP017)
    Q_CLASSINFO("P017Editable", "true")
    Q_CLASSINFO("P017Default", "17.5")
    Q_PROPERTY(double P018 READ getP018 WRITE setP018 RESET resetP018 NOTIFY changedP018)
    Q_CLASSINFO("P018Editable", "true")
    Q_CLASSINFO("P018Default", "18.5")
    Q_PROPERTY(double P019 READ getP019 WRITE setP019 RESET resetP019 NOTIFY changedP019)
    Q_CLASSINFO("P019Editable", "true")
    Q_CLASSINFO("P019Default", "19.5")
    Q_PROPERTY(double P020 READ getP020 WRITE setP020 RESET resetP020 NOTIFY changedP020)
    Q_CLASSINFO("P020Editable", "true")
    Q_CLASSINFO("P020Default", "20.5")
    Q_PROPERTY(double P021 READ getP021 WRITE setP021 RESET resetP021 NOTIFY changedP021)
    Q_CLASSINFO("P021Editable", "true")
    Q_CLASSINFO("P021Default", "21.5")
    Q_PROPERTY(double P022 READ getP022 WRITE setP022 RESET resetP022 NOTIFY changedP022)
    Q_CLASSINFO("P022Editable", "true")
    Q_CLASSINFO("P022Default", "22.5")
    Q_PROPERTY(double P023 READ getP023 WRITE setP023 RESET resetP023 NOTIFY changedP023)
    Q_CLASSINFO("P023Editable", "true")
    Q_CLASSINFO("P023Default", "23.5")
    Q_PROPERTY(double P024 READ getP024 WRITE setP024 RESET resetP024 NOTIFY changedP024)
    Q_CLASSINFO("P024Editable", "true")
    Q_CLASSINFO("P024Default", "24.5")
    Q_PROPERTY(double P025 READ getP025 WRITE setP025 RESET resetP025 NOTIFY changedP025)
    Q_CLASSINFO("P025Editable", "true")
    Q_CLASSINFO("P025Default", "25.5")
    Q_PROPERTY(double P026 READ getP026 WRITE setP026 RESET resetP026 NOTIFY changedP026)
    Q_CLASSINFO("P026Editable", "true")
    Q_CLASSINFO("P026Default", "26.5")
    Q_PROPERTY(double P027 READ getP027 WRITE setP027 RESET resetP027 NOTIFY changedP027)
    Q_CLASSINFO("P027Editable", "true")
    Q_CLASSINFO("P027Default", "27.5")
    Q_PROPERTY(double P028 READ getP028 WRITE setP028 RESET resetP028 NOTIFY changedP028)
    Q_CLASSINFO("P028Editable", "true")
    Q_CLASSINFO("P028Default", "28.5")
    Q_PROPERTY(double P029 READ getP029 WRITE setP029 RESET resetP029 NOTIFY changedP029)
    Q_CLASSINFO("P029Editable", "true")
    Q_CLASSINFO("P029Default", "29.5")
    Q_PROPERTY(double P030 READ getP030 WRITE setP030 RESET resetP030 NOTIFY changedP030)
    Q_CLASSINFO("P030Editable", "true")
    Q_CLASSINFO("P030Default", "30.5")

public:
    // Hands both arguments down unchanged, so the path and the auto-save choice reach OTSettings
    // through Settings10. The ten inherited fields have their defaults before the twenty of this
    // class are initialised.
    explicit Settings30(QString path = QString(), bool autoSave = true)
        : Settings10(path, autoSave)
    {
    }

    // The defaults follow the property number plus one half, for example 11.5 for P011. No default
    // is therefore a whole number, which the benchmarks rely on when they write whole numbers and
    // need each of them to count as a change.
    BENCH_SETTING(P011, 11.5)
    BENCH_SETTING(P012, 12.5)
    BENCH_SETTING(P013, 13.5)
    BENCH_SETTING(P014, 14.5)
    BENCH_SETTING(P015, 15.5)
    BENCH_SETTING(P016, 16.5)
    BENCH_SETTING(P017, 17.5)
    BENCH_SETTING(P018, 18.5)
    BENCH_SETTING(P019, 19.5)
    BENCH_SETTING(P020, 20.5)
    BENCH_SETTING(P021, 21.5)
    BENCH_SETTING(P022, 22.5)
    BENCH_SETTING(P023, 23.5)
    BENCH_SETTING(P024, 24.5)
    BENCH_SETTING(P025, 25.5)
    BENCH_SETTING(P026, 26.5)
    BENCH_SETTING(P027, 27.5)
    BENCH_SETTING(P028, 28.5)
    BENCH_SETTING(P029, 29.5)
    BENCH_SETTING(P030, 30.5)

signals:
    // These continue the inherited signals, one for each property added in this class, and have to
    // carry the same type as the macro emits, a double.
    void changedP011(double value);
    void changedP012(double value);
    void changedP013(double value);
    void changedP014(double value);
    void changedP015(double value);
    void changedP016(double value);
    void changedP017(double value);
    void changedP018(double value);
    void changedP019(double value);
    void changedP020(double value);
    void changedP021(double value);
    void changedP022(double value);
    void changedP023(double value);
    void changedP024(double value);
    void changedP025(double value);
    void changedP026(double value);
    void changedP027(double value);
    void changedP028(double value);
    void changedP029(double value);
    void changedP030(double value);
};

// Largest object: seventy properties of its own, P031 to P100, on top of the thirty inherited
// ones. Since it is also a Settings30 and a Settings10, a cast to either of those would compile
// and reach a property in the middle of the object instead of the last one.
class Settings100 : public Settings30
{
    Q_OBJECT
    Q_PROPERTY(double P031 READ getP031 WRITE setP031 RESET resetP031 NOTIFY changedP031)
    Q_CLASSINFO("P031Editable", "true")
    Q_CLASSINFO("P031Default", "31.5")
    Q_PROPERTY(double P032 READ getP032 WRITE setP032 RESET resetP032 NOTIFY changedP032)
    Q_CLASSINFO("P032Editable", "true")
    Q_CLASSINFO("P032Default", "32.5")
    Q_PROPERTY(double P033 READ getP033 WRITE setP033 RESET resetP033 NOTIFY changedP033)
    Q_CLASSINFO("P033Editable", "true")
    Q_CLASSINFO("P033Default", "33.5")
    Q_PROPERTY(double P034 READ getP034 WRITE setP034 RESET resetP034 NOTIFY changedP034)
    Q_CLASSINFO("P034Editable", "true")
    Q_CLASSINFO("P034Default", "34.5")
    Q_PROPERTY(double P035 READ getP035 WRITE setP035 RESET resetP035 NOTIFY changedP035)
    Q_CLASSINFO("P035Editable", "true")
    Q_CLASSINFO("P035Default", "35.5")
    Q_PROPERTY(double P036 READ getP036 WRITE setP036 RESET resetP036 NOTIFY changedP036)
    Q_CLASSINFO("P036Editable", "true")
    Q_CLASSINFO("P036Default", "36.5")
    Q_PROPERTY(double P037 READ getP037 WRITE setP037 RESET resetP037 NOTIFY changedP037)
    Q_CLASSINFO("P037Editable", "true")
    Q_CLASSINFO("P037Default", "37.5")
    Q_PROPERTY(double P038 READ getP038 WRITE setP038 RESET resetP038 NOTIFY changedP038)
    Q_CLASSINFO("P038Editable", "true")
    Q_CLASSINFO("P038Default", "38.5")
    Q_PROPERTY(double P039 READ getP039 WRITE setP039 RESET resetP039 NOTIFY changedP039)
    Q_CLASSINFO("P039Editable", "true")
    Q_CLASSINFO("P039Default", "39.5")
    Q_PROPERTY(double P040 READ getP040 WRITE setP040 RESET resetP040 NOTIFY changedP040)
    Q_CLASSINFO("P040Editable", "true")
    Q_CLASSINFO("P040Default", "40.5")
    Q_PROPERTY(double P041 READ getP041 WRITE setP041 RESET resetP041 NOTIFY changedP041)
    Q_CLASSINFO("P041Editable", "true")
    Q_CLASSINFO("P041Default", "41.5")
    Q_PROPERTY(double P042 READ getP042 WRITE setP042 RESET resetP042 NOTIFY changedP042)
    Q_CLASSINFO("P042Editable", "true")
    Q_CLASSINFO("P042Default", "42.5")
    Q_PROPERTY(double P043 READ getP043 WRITE setP043 RESET resetP043 NOTIFY changedP043)
    Q_CLASSINFO("P043Editable", "true")
    Q_CLASSINFO("P043Default", "43.5")
    Q_PROPERTY(double P044 READ getP044 WRITE setP044 RESET resetP044 NOTIFY changedP044)
    Q_CLASSINFO("P044Editable", "true")
    Q_CLASSINFO("P044Default", "44.5")
    Q_PROPERTY(double P045 READ getP045 WRITE setP045 RESET resetP045 NOTIFY changedP045)
    Q_CLASSINFO("P045Editable", "true")
    Q_CLASSINFO("P045Default", "45.5")
    Q_PROPERTY(double P046 READ getP046 WRITE setP046 RESET resetP046 NOTIFY changedP046)
    Q_CLASSINFO("P046Editable", "true")
    Q_CLASSINFO("P046Default", "46.5")
    Q_PROPERTY(double P047 READ getP047 WRITE setP047 RESET resetP047 NOTIFY changedP047)
    Q_CLASSINFO("P047Editable", "true")
    Q_CLASSINFO("P047Default", "47.5")
    Q_PROPERTY(double P048 READ getP048 WRITE setP048 RESET resetP048 NOTIFY changedP048)
    Q_CLASSINFO("P048Editable", "true")
    Q_CLASSINFO("P048Default", "48.5")
    Q_PROPERTY(double P049 READ getP049 WRITE setP049 RESET resetP049 NOTIFY changedP049)
    Q_CLASSINFO("P049Editable", "true")
    Q_CLASSINFO("P049Default", "49.5")
    Q_PROPERTY(double P050 READ getP050 WRITE setP050 RESET resetP050 NOTIFY changedP050)
    Q_CLASSINFO("P050Editable", "true")
    Q_CLASSINFO("P050Default", "50.5")
    Q_PROPERTY(double P051 READ getP051 WRITE setP051 RESET resetP051 NOTIFY changedP051)
    Q_CLASSINFO("P051Editable", "true")
    Q_CLASSINFO("P051Default", "51.5")
    Q_PROPERTY(double P052 READ getP052 WRITE setP052 RESET resetP052 NOTIFY changedP052)
    Q_CLASSINFO("P052Editable", "true")
    Q_CLASSINFO("P052Default", "52.5")
    Q_PROPERTY(double P053 READ getP053 WRITE setP053 RESET resetP053 NOTIFY changedP053)
    Q_CLASSINFO("P053Editable", "true")
    Q_CLASSINFO("P053Default", "53.5")
    Q_PROPERTY(double P054 READ getP054 WRITE setP054 RESET resetP054 NOTIFY changedP054)
    Q_CLASSINFO("P054Editable", "true")
    Q_CLASSINFO("P054Default", "54.5")
    Q_PROPERTY(double P055 READ getP055 WRITE setP055 RESET resetP055 NOTIFY changedP055)
    Q_CLASSINFO("P055Editable", "true")
    Q_CLASSINFO("P055Default", "55.5")
    Q_PROPERTY(double P056 READ getP056 WRITE setP056 RESET resetP056 NOTIFY changedP056)
    Q_CLASSINFO("P056Editable", "true")
    Q_CLASSINFO("P056Default", "56.5")
    Q_PROPERTY(double P057 READ getP057 WRITE setP057 RESET resetP057 NOTIFY changedP057)
    Q_CLASSINFO("P057Editable", "true")
    Q_CLASSINFO("P057Default", "57.5")
    Q_PROPERTY(double P058 READ getP058 WRITE setP058 RESET resetP058 NOTIFY changedP058)
    Q_CLASSINFO("P058Editable", "true")
    Q_CLASSINFO("P058Default", "58.5")
    Q_PROPERTY(double P059 READ getP059 WRITE setP059 RESET resetP059 NOTIFY changedP059)
    Q_CLASSINFO("P059Editable", "true")
    Q_CLASSINFO("P059Default", "59.5")
    Q_PROPERTY(double P060 READ getP060 WRITE setP060 RESET resetP060 NOTIFY changedP060)
    Q_CLASSINFO("P060Editable", "true")
    Q_CLASSINFO("P060Default", "60.5")
    Q_PROPERTY(double P061 READ getP061 WRITE setP061 RESET resetP061 NOTIFY changedP061)
    Q_CLASSINFO("P061Editable", "true")
    Q_CLASSINFO("P061Default", "61.5")
    Q_PROPERTY(double P062 READ getP062 WRITE setP062 RESET resetP062 NOTIFY changedP062)
    Q_CLASSINFO("P062Editable", "true")
    Q_CLASSINFO("P062Default", "62.5")
    Q_PROPERTY(double P063 READ getP063 WRITE setP063 RESET resetP063 NOTIFY changedP063)
    Q_CLASSINFO("P063Editable", "true")
    Q_CLASSINFO("P063Default", "63.5")
    Q_PROPERTY(double P064 READ getP064 WRITE setP064 RESET resetP064 NOTIFY changedP064)
    Q_CLASSINFO("P064Editable", "true")
    Q_CLASSINFO("P064Default", "64.5")
    Q_PROPERTY(double P065 READ getP065 WRITE setP065 RESET resetP065 NOTIFY changedP065)
    Q_CLASSINFO("P065Editable", "true")
    Q_CLASSINFO("P065Default", "65.5")
    Q_PROPERTY(double P066 READ getP066 WRITE setP066 RESET resetP066 NOTIFY changedP066)
    Q_CLASSINFO("P066Editable", "true")
    Q_CLASSINFO("P066Default", "66.5")
    Q_PROPERTY(double P067 READ getP067 WRITE setP067 RESET resetP067 NOTIFY changedP067)
    Q_CLASSINFO("P067Editable", "true")
    Q_CLASSINFO("P067Default", "67.5")
    Q_PROPERTY(double P068 READ getP068 WRITE setP068 RESET resetP068 NOTIFY changedP068)
    Q_CLASSINFO("P068Editable", "true")
    Q_CLASSINFO("P068Default", "68.5")
    Q_PROPERTY(double P069 READ getP069 WRITE setP069 RESET resetP069 NOTIFY changedP069)
    Q_CLASSINFO("P069Editable", "true")
    Q_CLASSINFO("P069Default", "69.5")
    Q_PROPERTY(double P070 READ getP070 WRITE setP070 RESET resetP070 NOTIFY changedP070)
    Q_CLASSINFO("P070Editable", "true")
    Q_CLASSINFO("P070Default", "70.5")
    Q_PROPERTY(double P071 READ getP071 WRITE setP071 RESET resetP071 NOTIFY changedP071)
    Q_CLASSINFO("P071Editable", "true")
    Q_CLASSINFO("P071Default", "71.5")
    Q_PROPERTY(double P072 READ getP072 WRITE setP072 RESET resetP072 NOTIFY changedP072)
    Q_CLASSINFO("P072Editable", "true")
    Q_CLASSINFO("P072Default", "72.5")
    Q_PROPERTY(double P073 READ getP073 WRITE setP073 RESET resetP073 NOTIFY changedP073)
    Q_CLASSINFO("P073Editable", "true")
    Q_CLASSINFO("P073Default", "73.5")
    Q_PROPERTY(double P074 READ getP074 WRITE setP074 RESET resetP074 NOTIFY changedP074)
    Q_CLASSINFO("P074Editable", "true")
    Q_CLASSINFO("P074Default", "74.5")
    Q_PROPERTY(double P075 READ getP075 WRITE setP075 RESET resetP075 NOTIFY changedP075)
    Q_CLASSINFO("P075Editable", "true")
    Q_CLASSINFO("P075Default", "75.5")
    Q_PROPERTY(double P076 READ getP076 WRITE setP076 RESET resetP076 NOTIFY changedP076)
    Q_CLASSINFO("P076Editable", "true")
    Q_CLASSINFO("P076Default", "76.5")
    Q_PROPERTY(double P077 READ getP077 WRITE setP077 RESET resetP077 NOTIFY changedP077)
    Q_CLASSINFO("P077Editable", "true")
    Q_CLASSINFO("P077Default", "77.5")
    Q_PROPERTY(double P078 READ getP078 WRITE setP078 RESET resetP078 NOTIFY changedP078)
    Q_CLASSINFO("P078Editable", "true")
    Q_CLASSINFO("P078Default", "78.5")
    Q_PROPERTY(double P079 READ getP079 WRITE setP079 RESET resetP079 NOTIFY changedP079)
    Q_CLASSINFO("P079Editable", "true")
    Q_CLASSINFO("P079Default", "79.5")
    Q_PROPERTY(double P080 READ getP080 WRITE setP080 RESET resetP080 NOTIFY changedP080)
    Q_CLASSINFO("P080Editable", "true")
    Q_CLASSINFO("P080Default", "80.5")
    Q_PROPERTY(double P081 READ getP081 WRITE setP081 RESET resetP081 NOTIFY changedP081)
    Q_CLASSINFO("P081Editable", "true")
    Q_CLASSINFO("P081Default", "81.5")
    Q_PROPERTY(double P082 READ getP082 WRITE setP082 RESET resetP082 NOTIFY changedP082)
    Q_CLASSINFO("P082Editable", "true")
    Q_CLASSINFO("P082Default", "82.5")
    Q_PROPERTY(double P083 READ getP083 WRITE setP083 RESET resetP083 NOTIFY changedP083)
    Q_CLASSINFO("P083Editable", "true")
    Q_CLASSINFO("P083Default", "83.5")
    Q_PROPERTY(double P084 READ getP084 WRITE setP084 RESET resetP084 NOTIFY changedP084)
    Q_CLASSINFO("P084Editable", "true")
    Q_CLASSINFO("P084Default", "84.5")
    Q_PROPERTY(double P085 READ getP085 WRITE setP085 RESET resetP085 NOTIFY changedP085)
    Q_CLASSINFO("P085Editable", "true")
    Q_CLASSINFO("P085Default", "85.5")
    Q_PROPERTY(double P086 READ getP086 WRITE setP086 RESET resetP086 NOTIFY changedP086)
    Q_CLASSINFO("P086Editable", "true")
    Q_CLASSINFO("P086Default", "86.5")
    Q_PROPERTY(double P087 READ getP087 WRITE setP087 RESET resetP087 NOTIFY changedP087)
    Q_CLASSINFO("P087Editable", "true")
    Q_CLASSINFO("P087Default", "87.5")
    Q_PROPERTY(double P088 READ getP088 WRITE setP088 RESET resetP088 NOTIFY changedP088)
    Q_CLASSINFO("P088Editable", "true")
    Q_CLASSINFO("P088Default", "88.5")
    Q_PROPERTY(double P089 READ getP089 WRITE setP089 RESET resetP089 NOTIFY changedP089)
    Q_CLASSINFO("P089Editable", "true")
    Q_CLASSINFO("P089Default", "89.5")
    Q_PROPERTY(double P090 READ getP090 WRITE setP090 RESET resetP090 NOTIFY changedP090)
    Q_CLASSINFO("P090Editable", "true")
    Q_CLASSINFO("P090Default", "90.5")
    Q_PROPERTY(double P091 READ getP091 WRITE setP091 RESET resetP091 NOTIFY changedP091)
    Q_CLASSINFO("P091Editable", "true")
    Q_CLASSINFO("P091Default", "91.5")
    Q_PROPERTY(double P092 READ getP092 WRITE setP092 RESET resetP092 NOTIFY changedP092)
    Q_CLASSINFO("P092Editable", "true")
    Q_CLASSINFO("P092Default", "92.5")
    Q_PROPERTY(double P093 READ getP093 WRITE setP093 RESET resetP093 NOTIFY changedP093)
    Q_CLASSINFO("P093Editable", "true")
    Q_CLASSINFO("P093Default", "93.5")
    Q_PROPERTY(double P094 READ getP094 WRITE setP094 RESET resetP094 NOTIFY changedP094)
    Q_CLASSINFO("P094Editable", "true")
    Q_CLASSINFO("P094Default", "94.5")
    Q_PROPERTY(double P095 READ getP095 WRITE setP095 RESET resetP095 NOTIFY changedP095)
    Q_CLASSINFO("P095Editable", "true")
    Q_CLASSINFO("P095Default", "95.5")
    Q_PROPERTY(double P096 READ getP096 WRITE setP096 RESET resetP096 NOTIFY changedP096)
    Q_CLASSINFO("P096Editable", "true")
    Q_CLASSINFO("P096Default", "96.5")
    Q_PROPERTY(double P097 READ getP097 WRITE setP097 RESET resetP097 NOTIFY changedP097)
    Q_CLASSINFO("P097Editable", "true")
    Q_CLASSINFO("P097Default", "97.5")
    Q_PROPERTY(double P098 READ getP098 WRITE setP098 RESET resetP098 NOTIFY changedP098)
    Q_CLASSINFO("P098Editable", "true")
    Q_CLASSINFO("P098Default", "98.5")
    Q_PROPERTY(double P099 READ getP099 WRITE setP099 RESET resetP099 NOTIFY changedP099)
    Q_CLASSINFO("P099Editable", "true")
    Q_CLASSINFO("P099Default", "99.5")
    Q_PROPERTY(double P100 READ getP100 WRITE setP100 RESET resetP100 NOTIFY changedP100)
    Q_CLASSINFO("P100Editable", "true")
    Q_CLASSINFO("P100Default", "100.5")

public:
    // The arguments pass through two more constructors before OTSettings sees them, so a change to
    // the parameter list has to be made in all three classes.
    explicit Settings100(QString path = QString(), bool autoSave = true)
        : Settings30(path, autoSave)
    {
    }

    // With these lines the object holds 10 + 20 + 70 = 100 doubles. P100 has to stay the last one,
    // because setLast writes it by name and the loop in BM_ReloadChangingValues counts up to it.
    BENCH_SETTING(P031, 31.5)
    BENCH_SETTING(P032, 32.5)
    BENCH_SETTING(P033, 33.5)
    BENCH_SETTING(P034, 34.5)
    BENCH_SETTING(P035, 35.5)
    BENCH_SETTING(P036, 36.5)
    BENCH_SETTING(P037, 37.5)
    BENCH_SETTING(P038, 38.5)
    BENCH_SETTING(P039, 39.5)
    BENCH_SETTING(P040, 40.5)
    BENCH_SETTING(P041, 41.5)
    BENCH_SETTING(P042, 42.5)
    BENCH_SETTING(P043, 43.5)
    BENCH_SETTING(P044, 44.5)
    BENCH_SETTING(P045, 45.5)
    BENCH_SETTING(P046, 46.5)
    BENCH_SETTING(P047, 47.5)
    BENCH_SETTING(P048, 48.5)
    BENCH_SETTING(P049, 49.5)
    BENCH_SETTING(P050, 50.5)
    BENCH_SETTING(P051, 51.5)
    BENCH_SETTING(P052, 52.5)
    BENCH_SETTING(P053, 53.5)
    BENCH_SETTING(P054, 54.5)
    BENCH_SETTING(P055, 55.5)
    BENCH_SETTING(P056, 56.5)
    BENCH_SETTING(P057, 57.5)
    BENCH_SETTING(P058, 58.5)
    BENCH_SETTING(P059, 59.5)
    BENCH_SETTING(P060, 60.5)
    BENCH_SETTING(P061, 61.5)
    BENCH_SETTING(P062, 62.5)
    BENCH_SETTING(P063, 63.5)
    BENCH_SETTING(P064, 64.5)
    BENCH_SETTING(P065, 65.5)
    BENCH_SETTING(P066, 66.5)
    BENCH_SETTING(P067, 67.5)
    BENCH_SETTING(P068, 68.5)
    BENCH_SETTING(P069, 69.5)
    BENCH_SETTING(P070, 70.5)
    BENCH_SETTING(P071, 71.5)
    BENCH_SETTING(P072, 72.5)
    BENCH_SETTING(P073, 73.5)
    BENCH_SETTING(P074, 74.5)
    BENCH_SETTING(P075, 75.5)
    BENCH_SETTING(P076, 76.5)
    BENCH_SETTING(P077, 77.5)
    BENCH_SETTING(P078, 78.5)
    BENCH_SETTING(P079, 79.5)
    BENCH_SETTING(P080, 80.5)
    BENCH_SETTING(P081, 81.5)
    BENCH_SETTING(P082, 82.5)
    BENCH_SETTING(P083, 83.5)
    BENCH_SETTING(P084, 84.5)
    BENCH_SETTING(P085, 85.5)
    BENCH_SETTING(P086, 86.5)
    BENCH_SETTING(P087, 87.5)
    BENCH_SETTING(P088, 88.5)
    BENCH_SETTING(P089, 89.5)
    BENCH_SETTING(P090, 90.5)
    BENCH_SETTING(P091, 91.5)
    BENCH_SETTING(P092, 92.5)
    BENCH_SETTING(P093, 93.5)
    BENCH_SETTING(P094, 94.5)
    BENCH_SETTING(P095, 95.5)
    BENCH_SETTING(P096, 96.5)
    BENCH_SETTING(P097, 97.5)
    BENCH_SETTING(P098, 98.5)
    BENCH_SETTING(P099, 99.5)
    BENCH_SETTING(P100, 100.5)

signals:
    // The signal names have three digits like the properties, so P100 fits the same pattern as
    // P031 and the names built at run time need only one format.
    void changedP031(double value);
    void changedP032(double value);
    void changedP033(double value);
    void changedP034(double value);
    void changedP035(double value);
    void changedP036(double value);
    void changedP037(double value);
    void changedP038(double value);
    void changedP039(double value);
    void changedP040(double value);
    void changedP041(double value);
    void changedP042(double value);
    void changedP043(double value);
    void changedP044(double value);
    void changedP045(double value);
    void changedP046(double value);
    void changedP047(double value);
    void changedP048(double value);
    void changedP049(double value);
    void changedP050(double value);
    void changedP051(double value);
    void changedP052(double value);
    void changedP053(double value);
    void changedP054(double value);
    void changedP055(double value);
    void changedP056(double value);
    void changedP057(double value);
    void changedP058(double value);
    void changedP059(double value);
    void changedP060(double value);
    void changedP061(double value);
    void changedP062(double value);
    void changedP063(double value);
    void changedP064(double value);
    void changedP065(double value);
    void changedP066(double value);
    void changedP067(double value);
    void changedP068(double value);
    void changedP069(double value);
    void changedP070(double value);
    void changedP071(double value);
    void changedP072(double value);
    void changedP073(double value);
    void changedP074(double value);
    void changedP075(double value);
    void changedP076(double value);
    void changedP077(double value);
    void changedP078(double value);
    void changedP079(double value);
    void changedP080(double value);
    void changedP081(double value);
    void changedP082(double value);
    void changedP083(double value);
    void changedP084(double value);
    void changedP085(double value);
    void changedP086(double value);
    void changedP087(double value);
    void changedP088(double value);
    void changedP089(double value);
    void changedP090(double value);
    void changedP091(double value);
    void changedP092(double value);
    void changedP093(double value);
    void changedP094(double value);
    void changedP095(double value);
    void changedP096(double value);
    void changedP097(double value);
    void changedP098(double value);
    void changedP099(double value);
    void changedP100(double value);
};

namespace {

// Turns the benchmark argument into an object of the matching class and returns it as the base
// type, so the benchmarks can share one body for the three sizes. The caller owns the result;
// deleting it through the base pointer is sound because QObject has a virtual destructor.
std::unique_ptr<OTSettings> makeSettings(int properties, const QString& path, bool autoSave)
{
    // The limits are upper bounds, not exact matches: 10 gives Settings10, and so would 5, still
    // with ten properties. The registered arguments are exactly 10, 30 and 100, which keeps the
    // reported size equal to the real one.
    if (properties <= 10)
        return std::make_unique<Settings10>(path, autoSave);
    // Reached only for counts above 10, so this covers 11 to 30. An argument of 20 would build
    // thirty properties and be reported as twenty.
    if (properties <= 30)
        return std::make_unique<Settings30>(path, autoSave);
    // Takes each count above 30, so an argument beyond 100 would still give one hundred
    // properties. A larger size needs a new class, a new limit here and a new branch in setLast.
    return std::make_unique<Settings100>(path, autoSave);
}

// The last property of each object, so the setter walks nothing shorter than the whole object.
void setLast(OTSettings& settings, int properties, double value)
{
    // These limits must be the same as in makeSettings. The static_cast is not checked at run
    // time, so a count that picks a class the object was not built as is undefined behaviour. Pass
    // the same number to both functions, as BM_SetterToFileReplaced does.
    if (properties <= 10)
        static_cast<Settings10&>(settings).setP010(value);
    else if (properties <= 30)
        static_cast<Settings30&>(settings).setP030(value);
    else
        static_cast<Settings100&>(settings).setP100(value);
}

// Times a direct, typed setter call on an object with auto-save on. The loop contains no explicit
// save, so the write has to come out of the setter's own call to changedProperty.
void BM_SetterToFileReplaced(benchmark::State& state)
{
    // The first argument is the object size and the second the format, 0 for XML and 1 for JSON,
    // in the order given to ArgsProduct at the registration.
    const int properties = int(state.range(0));
    // The library may call this function several times with growing iteration counts, and each
    // call gets its own directory, so no run finds a file left by an earlier one. It is declared
    // before the settings object and thus destroyed after it, so the directory outlives the object
    // that writes into it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.xml"));
    // Passing true for auto-save is what this benchmark depends on. Building the object happens
    // before the loop begins, and so outside the measured time.
    auto settings = makeSettings(properties, path, true);
    // Chosen before the first timed setter call, so that the loop works with a single format. The
    // file keeps the name settings.xml in the JSON runs as well.
    settings->setFormat(state.range(1) ? OTSettings::JSON : OTSettings::XML);
    // Counts up as 1, 2, 3 and so on. A value repeated from the step before would end at the
    // setter's equality test and time almost nothing; whole numbers also differ from the starting
    // defaults 10.5, 30.5 and 100.5, so the first call counts as a change too.
    double value = 0;
    // The increment is part of the timed body, but one addition is negligible beside a file write.
    for (auto _ : state)
        setLast(*settings, properties, value += 1);
    // One item is one setter call, so the reported items per second are setter calls per second.
    state.SetItemsProcessed(state.iterations());
    // The size is read once, after the last write, and multiplied by the number of iterations. The
    // figure is therefore an approximation, as the text of the changing value may grow by a digit
    // during the run. QFileInfo gives 0 for a file that does not exist, which would show up here
    // as a rate of zero.
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    // A plain counter, reported as it is and not divided by time or iterations, so file sizes can
    // be compared between object sizes and formats.
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}

// Same road as BM_SetterToFileReplaced, but entered through setTextValue with a name and a text.
// At equal size and in XML, the difference between the two results is the price of finding the
// property by name and converting the text.
void BM_SetterByNameToFileReplaced(benchmark::State& state)
{
    // Only the size is read here. This benchmark is registered with a single argument, so there is
    // no range(1), and the object stays with the XML its constructor asked for.
    const int properties = int(state.range(0));
    QTemporaryDir dir;
    auto settings = makeSettings(properties, dir.filePath(QStringLiteral("settings.xml")), true);
    // Pads the number to three digits in base 10 with zeros: 10 becomes p010, 30 becomes p030 and
    // 100 becomes p100. It names the last property only because the argument equals the size of
    // the class; with 20 it would name one in the middle. The name is built before the loop so
    // that its cost is not measured.
    const QString name = QStringLiteral("p%1").arg(properties, 3, 10, QLatin1Char('0'));
    double value = 0;
    // Each step needs a fresh number here for the same reason as with the typed setter. Formatting
    // it with QString::number is inside the loop and counts towards the result.
    for (auto _ : state)
        settings->setTextValue(name, QString::number(value += 1));
    state.SetItemsProcessed(state.iterations());
}

// Measures turning the object into text without a file: the object is never changed in the loop,
// so each iteration serialises the same default values. Set against BM_SetterToFileReplaced in
// XML, it shows how much of that time goes into serialising.
void BM_SerialiseOnly(benchmark::State& state)
{
    // Auto-save is off and no file is prepared, since the loop only asks for a string. No
    // temporary directory is needed for the same reason.
    auto settings = makeSettings(int(state.range(0)), QString(), false);
    // DoNotOptimize makes the compiler treat the returned text as used, so the work that produces
    // it cannot be dropped as dead code.
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->saveToString());
    state.SetItemsProcessed(state.iterations());
}

// Times a reload that brings no news: the file holds just the values the object already has. A
// property setter called with such a value returns at its equality test, without a signal and
// without changedProperty, so this is the cheap counterpart of BM_ReloadChangingValues.
void BM_ReloadSameFile(benchmark::State& state)
{
    QTemporaryDir dir;
    auto settings = makeSettings(int(state.range(0)), dir.filePath(QStringLiteral("settings.xml")), true);
    // Has to come before save, so that the file is written in the same format in which the loop
    // will read it.
    settings->setFormat(state.range(1) ? OTSettings::JSON : OTSettings::XML);
    // Puts the file on disk before timing begins; nothing has been set on the object yet, so
    // without this call there might be nothing to reload.
    settings->save();
    // The result of reload is only kept alive for the compiler and not examined, so a reload that
    // failed would be timed like any other.
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->reload());
    state.SetItemsProcessed(state.iterations());
}

// Times a reload in which each property gets a value different from its current one. It switches
// one object between two files, the first with the defaults and the second with 7 everywhere.
void BM_ReloadChangingValues(benchmark::State& state)
{
    const int properties = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.xml"));
    // This is the object being measured; the second one further down only serves to produce the
    // other file.
    auto settings = makeSettings(properties, path, true);
    settings->setFormat(state.range(1) ? OTSettings::JSON : OTSettings::XML);
    // Writes the defaults, 1.5, 2.5 and so on, to the first file. This must happen while the
    // object is still untouched, because the loop later counts on finding values here that differ
    // from 7.
    settings->save();
    // Two files with different values, read in turn, so every reload runs every setter in full.
    auto changed = makeSettings(properties, QString(), false);
    // Runs from 1 to the size inclusive, giving P001, P002 up to P010, P030 or P100. The value 7
    // differs from each default, as those all end in one half: the nearest are 6.5 for P006 and
    // 7.5 for P007. With a whole-number default of 7 one property would drop out of the
    // measurement.
    for (int i = 1; i <= properties; ++i)
        changed->setTextValue(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("7"));
    // Lives in the same temporary directory, so it is removed with the first file when the
    // function returns.
    const QString other = dir.filePath(QStringLiteral("other.xml"));
    // Copies the format from the measured object, so that both files are read the same way and the
    // result is not a mix of XML and JSON. It has to precede saveAs.
    changed->setFormat(settings->getFormat());
    // Auto-save is off for this helper, so this explicit call is what creates the second file,
    // once, after all values are in place.
    changed->saveAs(other);
    // Starts as false and is inverted before use, so the first iteration reads the file with 7
    // everywhere. Starting with the defaults file would make the first reload bring no change,
    // since the object still holds the defaults.
    bool flip = false;
    for (auto _ : state) {
        // Alternates as other, path, other, path, so each reload finds the opposite set of values
        // in the object. The switch has to happen inside the loop, and its cost is therefore part
        // of the measured time.
        settings->setFilepath((flip = !flip) ? other : path);
        benchmark::DoNotOptimize(settings->reload());
    }
    // One item is one reload, whichever of the two files it read, so the reported time is the mean
    // of both directions.
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Registers six runs, three sizes times two formats. UseRealTime bases the iteration count and the
// rates on wall-clock time, because a thread waiting for the disk uses hardly any processor time
// and the write would look too cheap. The microsecond unit only affects the display.
BENCHMARK(BM_SetterToFileReplaced)->ArgsProduct({{10, 30, 100}, {0, 1}})->ArgNames({"properties", "json"})->Unit(benchmark::kMicrosecond)->UseRealTime();
// Three runs, one per size. Wall-clock time is used here as well, which keeps the numbers
// comparable with the typed setter above.
BENCHMARK(BM_SetterByNameToFileReplaced)->Arg(10)->Arg(30)->Arg(100)->ArgName("properties")->Unit(benchmark::kMicrosecond)->UseRealTime();
// Without UseRealTime the library goes by processor time, which suits work done in memory.
BENCHMARK(BM_SerialiseOnly)->Arg(10)->Arg(30)->Arg(100)->ArgName("properties")->Unit(benchmark::kMicrosecond);
// The order of the lists matters: the first feeds range(0), the second range(1), and ArgNames
// labels them in the same order in the report.
BENCHMARK(BM_ReloadSameFile)->ArgsProduct({{10, 30, 100}, {0, 1}})->ArgNames({"properties", "json"})->Unit(benchmark::kMicrosecond);
// Uses the same sizes, formats and clock as BM_ReloadSameFile, so the two can be compared line by
// line to see what the changed values cost.
BENCHMARK(BM_ReloadChangingValues)->ArgsProduct({{10, 30, 100}, {0, 1}})->ArgNames({"properties", "json"})->Unit(benchmark::kMicrosecond);

// Written out instead of using BENCHMARK_MAIN, because a Qt application object has to exist around
// the benchmarks. The benchmarks themselves are registered by static objects before main begins.
int main(int argc, char** argv)
{
    // Created before any settings object and destroyed after the last one, since those live inside
    // the benchmark functions. It keeps a reference to argc, which is fine here because main's own
    // parameter outlives it.
    QCoreApplication app(argc, argv);
    // Reads the library's own options, such as a benchmark filter, and removes them from argc and
    // argv. It must come before the run, or the options would have no effect.
    benchmark::Initialize(&argc, argv);
    // Runs each registered benchmark that passes the filter, one after the other, and reports the
    // results.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The exit code does not depend on the measurements, so a script has to read the report to
    // notice a slower result.
    return 0;
}

#include "bench_settings.moc"
