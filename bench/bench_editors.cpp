// Latency of the text editors' road: a key press in a property list's text or path editor until
// the settings file has been replaced on disk, for objects of 10 and 100 properties.

#include "settings/otsettings.h"
#include "settings/ui/basepropertyview.h"
#include "settings/ui/propertylistcontrol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// Builds the C++ side of one property: getter, setter, reset and a field that starts at DEF. The
// Q_PROPERTY line and the changed signal have to stand in the class under the matching names,
// since the macro only pastes X into them. The setter returns early on an equal value, so writing
// the same text twice emits nothing. Otherwise it stores first and emits second, so a slot that
// calls the getter already sees the new value. changedProperty gets the bare name, for example
// P001. The expansion ends in a private section, so whatever follows needs its own access label.
#define BENCH_SETTING(T, X, DEF)                                                                                       \
public:                                                                                                                \
    T get##X() const { return m_##X; }                                                                                 \
    void set##X(T value)                                                                                               \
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
    T m_##X = DEF;

// The small settings object: Title, RecordPath and nine fillers P001 to P009, eleven properties in
// all. The fillers rotate through int, bool, QString and double with the starting values 3, true,
// text and 1.5, so the object holds a mix of types. The Q_CLASSINFO keys begin with the property's
// name, and the Default entry repeats the third argument of BENCH_SETTING as text: P001 has 3 in
// both places. Strings carry their own quotes in that entry, numbers and bools do not. A default
// has to be changed in both places, or the described default and the field no longer agree.
class Settings10 : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ getTitle WRITE setTitle RESET resetTitle NOTIFY changedTitle)
    Q_CLASSINFO("TitleEditable", "true")
    Q_CLASSINFO("TitleDefault", "\"\"")
    Q_CLASSINFO("TitleCategory", "1.Common")
    Q_PROPERTY(QString RecordPath READ getRecordPath WRITE setRecordPath RESET resetRecordPath NOTIFY changedRecordPath)
    Q_CLASSINFO("RecordPathEditable", "true")
    Q_CLASSINFO("RecordPathDefault", "\"\"")
    Q_CLASSINFO("RecordPathSpecialType", "PickFile:*.edf")
    Q_CLASSINFO("RecordPathCategory", "1.Common")
    Q_PROPERTY(int P001 READ getP001 WRITE setP001 RESET resetP001 NOTIFY changedP001)
    Q_CLASSINFO("P001Editable", "true")
    Q_CLASSINFO("P001Default", "3")
    Q_CLASSINFO("P001Category", "1.Group")
    Q_PROPERTY(bool P002 READ getP002 WRITE setP002 RESET resetP002 NOTIFY changedP002)
    Q_CLASSINFO("P002Editable", "true")
    Q_CLASSINFO("P002Default", "true")
    Q_CLASSINFO("P002Category", "1.Group")
    Q_PROPERTY(QString P003 READ getP003 WRITE setP003 RESET resetP003 NOTIFY changedP003)
    Q_CLASSINFO("P003Editable", "true")
    Q_CLASSINFO("P003Default", "\"text\"")
    Q_CLASSINFO("P003Category", "1.Group")
    Q_PROPERTY(double P004 READ getP004 WRITE setP004 RESET resetP004 NOTIFY changedP004)
    Q_CLASSINFO("P004Editable", "true")
    Q_CLASSINFO("P004Default", "1.5")
    Q_CLASSINFO("P004Category", "1.Group")
    Q_PROPERTY(int P005 READ getP005 WRITE setP005 RESET resetP005 NOTIFY changedP005)
    Q_CLASSINFO("P005Editable", "true")
    Q_CLASSINFO("P005Default", "3")
    Q_CLASSINFO("P005Category", "1.Group")
    Q_PROPERTY(bool P006 READ getP006 WRITE setP006 RESET resetP006 NOTIFY changedP006)
    Q_CLASSINFO("P006Editable", "true")
    Q_CLASSINFO("P006Default", "true")
    Q_CLASSINFO("P006Category", "1.Group")
    Q_PROPERTY(QString P007 READ getP007 WRITE setP007 RESET resetP007 NOTIFY changedP007)
    Q_CLASSINFO("P007Editable", "true")
    Q_CLASSINFO("P007Default", "\"text\"")
    Q_CLASSINFO("P007Category", "1.Group")
    Q_PROPERTY(double P008 READ getP008 WRITE setP008 RESET resetP008 NOTIFY changedP008)
    Q_CLASSINFO("P008Editable", "true")
    Q_CLASSINFO("P008Default", "1.5")
    Q_CLASSINFO("P008Category", "1.Group")
    Q_PROPERTY(int P009 READ getP009 WRITE setP009 RESET resetP009 NOTIFY changedP009)
    Q_CLASSINFO("P009Editable", "true")
    Q_CLASSINFO("P009Default", "3")
    Q_CLASSINFO("P009Category", "1.Group")

public:
    // The base constructor finishes before the property fields are initialised, so nothing done
    // inside OTSettings can give them a lasting value: the defaults below are set afterwards.
    // metaObject() also still answers for OTSettings at that stage. The benchmarks call
    // metaDescriptor() on the finished object.
    explicit Settings10(QString path) : OTSettings(path, true) {}

    // The macro switches to public for the accessors and back to private for the field, so these
    // lines can stand in any access section. Name and type must match the Q_PROPERTY line above,
    // which reaches the accessors as getTitle, setTitle and resetTitle.
    BENCH_SETTING(QString, Title, QString())
    BENCH_SETTING(QString, RecordPath, QString())
    BENCH_SETTING(int, P001, 3)
    BENCH_SETTING(bool, P002, true)
    BENCH_SETTING(QString, P003, QStringLiteral("text"))
    BENCH_SETTING(double, P004, 1.5)
    BENCH_SETTING(int, P005, 3)
    BENCH_SETTING(bool, P006, true)
    BENCH_SETTING(QString, P007, QStringLiteral("text"))
    BENCH_SETTING(double, P008, 1.5)
    BENCH_SETTING(int, P009, 3)

signals:
    // The setters emit these by pasted name, so a property without its changed signal does not
    // compile. Declarations are enough here: moc writes the bodies, and they come in with the
    // bench_editors.moc include at the end.
    void changedTitle(QString value);
    // Carries the whole new path, not the character just typed: the argument is the value that
    // setRecordPath has stored.
    void changedRecordPath(QString value);
    // The argument type follows the property type, because the setter passes its own parameter on.
    void changedP001(int value);
    void changedP002(bool value);
    void changedP003(QString value);
    // setP004 compares doubles with ==, so any difference from the stored value, however small,
    // counts as a change and is signalled. A NaN is unequal even to itself and would be signalled
    // each time.
    void changedP004(double value);
    void changedP005(int value);
    void changedP006(bool value);
    void changedP007(QString value);
    void changedP008(double value);
    void changedP009(int value);
};

// The large settings object: the same Title and RecordPath with 99 fillers, P001 to P099, so 101
// properties. Type and default follow from the number divided by four: remainder 1 is int, 2 is
// bool, 3 is QString and 0 is double; 99 leaves 3, so P099 is a QString. The category is the
// number divided by ten, rounded down, plus one: P009 is in 1.Group, P010 in 2.Group and P099 in
// 10.Group. Title and RecordPath are declared exactly as in Settings10, so the same benchmark code
// runs on either class.
class Settings100 : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ getTitle WRITE setTitle RESET resetTitle NOTIFY changedTitle)
    Q_CLASSINFO("TitleEditable", "true")
    Q_CLASSINFO("TitleDefault", "\"\"")
    Q_CLASSINFO("TitleCategory", "1.Common")
    Q_PROPERTY(QString RecordPath READ getRecordPath WRITE setRecordPath RESET resetRecordPath NOTIFY changedRecordPath)
    Q_CLASSINFO("RecordPathEditable", "true")
    Q_CLASSINFO("RecordPathDefault", "\"\"")
    Q_CLASSINFO("RecordPathSpecialType", "PickFile:*.edf")
    Q_CLASSINFO("RecordPathCategory", "1.Common")
    Q_PROPERTY(int P001 READ getP001 WRITE setP001 RESET resetP001 NOTIFY changedP001)
    Q_CLASSINFO("P001Editable", "true")
    Q_CLASSINFO("P001Default", "3")
    Q_CLASSINFO("P001Category", "1.Group")
    Q_PROPERTY(bool P002 READ getP002 WRITE setP002 RESET resetP002 NOTIFY changedP002)
    Q_CLASSINFO("P002Editable", "true")
    Q_CLASSINFO("P002Default", "true")
    Q_CLASSINFO("P002Category", "1.Group")
    Q_PROPERTY(QString P003 READ getP003 WRITE setP003 RESET resetP003 NOTIFY changedP003)
    Q_CLASSINFO("P003Editable", "true")
    Q_CLASSINFO("P003Default", "\"text\"")
    Q_CLASSINFO("P003Category", "1.Group")
    Q_PROPERTY(double P004 READ getP004 WRITE setP004 RESET resetP004 NOTIFY changedP004)
    Q_CLASSINFO("P004Editable", "true")
    Q_CLASSINFO("P004Default", "1.5")
    Q_CLASSINFO("P004Category", "1.Group")
    Q_PROPERTY(int P005 READ getP005 WRITE setP005 RESET resetP005 NOTIFY changedP005)
    Q_CLASSINFO("P005Editable", "true")
    Q_CLASSINFO("P005Default", "3")
    Q_CLASSINFO("P005Category", "1.Group")
    Q_PROPERTY(bool P006 READ getP006 WRITE setP006 RESET resetP006 NOTIFY changedP006)
    Q_CLASSINFO("P006Editable", "true")
    Q_CLASSINFO("P006Default", "true")
    Q_CLASSINFO("P006Category", "1.Group")
    Q_PROPERTY(QString P007 READ getP007 WRITE setP007 RESET resetP007 NOTIFY changedP007)
    Q_CLASSINFO("P007Editable", "true")
    Q_CLASSINFO("P007Default", "\"text\"")
    Q_CLASSINFO("P007Category", "1.Group")
    Q_PROPERTY(double P008 READ getP008 WRITE setP008 RESET resetP008 NOTIFY changedP008)
    Q_CLASSINFO("P008Editable", "true")
    Q_CLASSINFO("P008Default", "1.5")
    Q_CLASSINFO("P008Category", "1.Group")
    Q_PROPERTY(int P009 READ getP009 WRITE setP009 RESET resetP009 NOTIFY changedP009)
    Q_CLASSINFO("P009Editable", "true")
    Q_CLASSINFO("P009Default", "3")
    Q_CLASSINFO("P009Category", "1.Group")
    Q_PROPERTY(bool P010 READ getP010 WRITE setP010 RESET resetP010 NOTIFY changedP010)
    Q_CLASSINFO("P010Editable", "true")
    Q_CLASSINFO("P010Default", "true")
    Q_CLASSINFO("P010Category", "2.Group")
    Q_PROPERTY(QString P011 READ getP011 WRITE setP011 RESET resetP011 NOTIFY changedP011)
    Q_CLASSINFO("P011Editable", "true")
    Q_CLASSINFO("P011Default", "\"text\"")
    Q_CLASSINFO("P011Category", "2.Group")
    Q_PROPERTY(double P012 READ getP012 WRITE setP012 RESET resetP012 NOTIFY changedP012)
    Q_CLASSINFO("P012Editable", "true")
    Q_CLASSINFO("P012Default", "1.5")
    Q_CLASSINFO("P012Category", "2.Group")
    Q_PROPERTY(int P013 READ getP013 WRITE setP013 RESET resetP013 NOTIFY changedP013)
    Q_CLASSINFO("P013Editable", "true")
    Q_CLASSINFO("P013Default", "3")
    Q_CLASSINFO("P013Category", "2.Group")
    Q_PROPERTY(bool P014 READ getP014 WRITE setP014 RESET resetP014 NOTIFY changedP014)
    Q_CLASSINFO("P014Editable", "true")
    Q_CLASSINFO("P014Default", "true")
    Q_CLASSINFO("P014Category", "2.Group")
    Q_PROPERTY(QString P015 READ getP015 WRITE setP015 RESET resetP015 NOTIFY changedP015)
    Q_CLASSINFO("P015Editable", "true")
    Q_CLASSINFO("P015Default", "\"text\"")
    Q_CLASSINFO("P015Category", "2.Group")
    Q_PROPERTY(double P016 READ getP016 WRITE setP016 RESET resetP016 NOTIFY changedP016)
    Q_CLASSINFO("P016Editable", "true")
    Q_CLASSINFO("P016Default", "1.5")
    Q_CLASSINFO("P016Category", "2.Group")
    Q_PROPERTY(int P017 READ getP017 WRITE setP017 RESET resetP017 NOTIFY changedP017)
    Q_CLASSINFO("P017Editable", "true")
    Q_CLASSINFO("P017Default", "3")
    Q_CLASSINFO("P017Category", "2.Group")
    Q_PROPERTY(bool P018 READ getP018 WRITE setP018 RESET resetP018 NOTIFY changedP018)
    Q_CLASSINFO("P018Editable", "true")
    Q_CLASSINFO("P018Default", "true")
    Q_CLASSINFO("P018Category", "2.Group")
    Q_PROPERTY(QString P019 READ getP019 WRITE setP019 RESET resetP019 NOTIFY changedP019)
    Q_CLASSINFO("P019Editable", "true")
    Q_CLASSINFO("P019Default", "\"text\"")
    Q_CLASSINFO("P019Category", "2.Group")
    Q_PROPERTY(double P020 READ getP020 WRITE setP020 RESET resetP020 NOTIFY changedP020)
    Q_CLASSINFO("P020Editable", "true")
    Q_CLASSINFO("P020Default", "1.5")
    Q_CLASSINFO("P020Category", "3.Group")
    Q_PROPERTY(int P021 READ getP021 WRITE setP021 RESET resetP021 NOTIFY changedP021)
    Q_CLASSINFO("P021Editable", "true")
    Q_CLASSINFO("P021Default", "3")
    Q_CLASSINFO("P021Category", "3.Group")
    Q_PROPERTY(bool P022 READ getP022 WRITE setP022 RESET resetP022 NOTIFY changedP022)
    Q_CLASSINFO("P022Editable", "true")
    Q_CLASSINFO("P022Default", "true")
    Q_CLASSINFO("P022Category", "3.Group")
    Q_PROPERTY(QString P023 READ getP023 WRITE setP023 RESET resetP023 NOTIFY changedP023)
    Q_CLASSINFO("P023Editable", "true")
    Q_CLASSINFO("P023Default", "\"text\"")
    Q_CLASSINFO("P023Category", "3.Group")
    Q_PROPERTY(double P024 READ getP024 WRITE setP024 RESET resetP024 NOTIFY changedP024)
    Q_CLASSINFO("P024Editable", "true")
    Q_CLASSINFO("P024Default", "1.5")
    Q_CLASSINFO("P024Category", "3.Group")
    Q_PROPERTY(int P025 READ getP025 WRITE setP025 RESET resetP025 NOTIFY changedP025)
    Q_CLASSINFO("P025Editable", "true")
    Q_CLASSINFO("P025Default", "3")
    Q_CLASSINFO("P025Category", "3.Group")
    Q_PROPERTY(bool P026 READ getP026 WRITE setP026 RESET resetP026 NOTIFY changedP026)
    Q_CLASSINFO("P026Editable", "true")
    Q_CLASSINFO("P026Default", "true")
    Q_CLASSINFO("P026Category", "3.Group")
    Q_PROPERTY(QString P027 READ getP027 WRITE setP027 RESET resetP027 NOTIFY changedP027)
    Q_CLASSINFO("P027Editable", "true")
    Q_CLASSINFO("P027Default", "\"text\"")
    Q_CLASSINFO("P027Category", "3.Group")
    Q_PROPERTY(double P028 READ getP028 WRITE setP028 RESET resetP028 NOTIFY changedP028)
    Q_CLASSINFO("P028Editable", "true")
    Q_CLASSINFO("P028Default", "1.5")
    Q_CLASSINFO("P028Category", "3.Group")
    Q_PROPERTY(int P029 READ getP029 WRITE setP029 RESET resetP029 NOTIFY changedP029)
    Q_CLASSINFO("P029Editable", "true")
    Q_CLASSINFO("P029Default", "3")
    Q_CLASSINFO("P029Category", "3.Group")
    Q_PROPERTY(bool P030 READ getP030 WRITE setP030 RESET resetP030 NOTIFY changedP030)
    Q_CLASSINFO("P030Editable", "true")
    Q_CLASSINFO("P030Default", "true")
    Q_CLASSINFO("P030Category", "4.Group")
    Q_PROPERTY(QString P031 READ getP031 WRITE setP031 RESET resetP031 NOTIFY changedP031)
    Q_CLASSINFO("P031Editable", "true")
    Q_CLASSINFO("P031Default", "\"text\"")
    Q_CLASSINFO("P031Category", "4.Group")
    Q_PROPERTY(double P032 READ getP032 WRITE setP032 RESET resetP032 NOTIFY changedP032)
    Q_CLASSINFO("P032Editable", "true")
    Q_CLASSINFO("P032Default", "1.5")
    Q_CLASSINFO("P032Category", "4.Group")
    Q_PROPERTY(int P033 READ getP033 WRITE setP033 RESET resetP033 NOTIFY changedP033)
    Q_CLASSINFO("P033Editable", "true")
    Q_CLASSINFO("P033Default", "3")
    Q_CLASSINFO("P033Category", "4.Group")
    Q_PROPERTY(bool P034 READ getP034 WRITE setP034 RESET resetP034 NOTIFY changedP034)
    Q_CLASSINFO("P034Editable", "true")
    Q_CLASSINFO("P034Default", "true")
    Q_CLASSINFO("P034Category", "4.Group")
    Q_PROPERTY(QString P035 READ getP035 WRITE setP035 RESET resetP035 NOTIFY changedP035)
    Q_CLASSINFO("P035Editable", "true")
    Q_CLASSINFO("P035Default", "\"text\"")
    Q_CLASSINFO("P035Category", "4.Group")
    Q_PROPERTY(double P036 READ getP036 WRITE setP036 RESET resetP036 NOTIFY changedP036)
    Q_CLASSINFO("P036Editable", "true")
    Q_CLASSINFO("P036Default", "1.5")
    Q_CLASSINFO("P036Category", "4.Group")
    Q_PROPERTY(int P037 READ getP037 WRITE setP037 RESET resetP037 NOTIFY changedP037)
    Q_CLASSINFO("P037Editable", "true")
    Q_CLASSINFO("P037Default", "3")
    Q_CLASSINFO("P037Category", "4.Group")
    Q_PROPERTY(bool P038 READ getP038 WRITE setP038 RESET resetP038 NOTIFY changedP038)
    Q_CLASSINFO("P038Editable", "true")
    Q_CLASSINFO("P038Default", "true")
    Q_CLASSINFO("P038Category", "4.Group")
    Q_PROPERTY(QString P039 READ getP039 WRITE setP039 RESET resetP039 NOTIFY changedP039)
    Q_CLASSINFO("P039Editable", "true")
    Q_CLASSINFO("P039Default", "\"text\"")
    Q_CLASSINFO("P039Category", "4.Group")
    Q_PROPERTY(double P040 READ getP040 WRITE setP040 RESET resetP040 NOTIFY changedP040)
    Q_CLASSINFO("P040Editable", "true")
    Q_CLASSINFO("P040Default", "1.5")
    Q_CLASSINFO("P040Category", "5.Group")
    Q_PROPERTY(int P041 READ getP041 WRITE setP041 RESET resetP041 NOTIFY changedP041)
    Q_CLASSINFO("P041Editable", "true")
    Q_CLASSINFO("P041Default", "3")
    Q_CLASSINFO("P041Category", "5.Group")
    Q_PROPERTY(bool P042 READ getP042 WRITE setP042 RESET resetP042 NOTIFY changedP042)
    Q_CLASSINFO("P042Editable", "true")
    Q_CLASSINFO("P042Default", "true")
    Q_CLASSINFO("P042Category", "5.Group")
    Q_PROPERTY(QString P043 READ getP043 WRITE setP043 RESET resetP043 NOTIFY changedP043)
    Q_CLASSINFO("P043Editable", "true")
    Q_CLASSINFO("P043Default", "\"text\"")
    Q_CLASSINFO("P043Category", "5.Group")
    Q_PROPERTY(double P044 READ getP044 WRITE setP044 RESET resetP044 NOTIFY changedP044)
    Q_CLASSINFO("P044Editable", "true")
    Q_CLASSINFO("P044Default", "1.5")
    Q_CLASSINFO("P044Category", "5.Group")
    Q_PROPERTY(int P045 READ getP045 WRITE setP045 RESET resetP045 NOTIFY changedP045)
    Q_CLASSINFO("P045Editable", "true")
    Q_CLASSINFO("P045Default", "3")
    Q_CLASSINFO("P045Category", "5.Group")
    Q_PROPERTY(bool P046 READ getP046 WRITE setP046 RESET resetP046 NOTIFY changedP046)
    Q_CLASSINFO("P046Editable", "true")
    Q_CLASSINFO("P046Default", "true")
    Q_CLASSINFO("P046Category", "5.Group")
    Q_PROPERTY(QString P047 READ getP047 WRITE setP047 RESET resetP047 NOTIFY changedP047)
    Q_CLASSINFO("P047Editable", "true")
    Q_CLASSINFO("P047Default", "\"text\"")
    Q_CLASSINFO("P047Category", "5.Group")
    Q_PROPERTY(double P048 READ getP048 WRITE setP048 RESET resetP048 NOTIFY changedP048)
    Q_CLASSINFO("P048Editable", "true")
    Q_CLASSINFO("P048Default", "1.5")
    Q_CLASSINFO("P048Category", "5.Group")
    Q_PROPERTY(int P049 READ getP049 WRITE setP049 RESET resetP049 NOTIFY changedP049)
    Q_CLASSINFO("P049Editable", "true")
    Q_CLASSINFO("P049Default", "3")
    Q_CLASSINFO("P049Category", "5.Group")
    Q_PROPERTY(bool P050 READ getP050 WRITE setP050 RESET resetP050 NOTIFY changedP050)
    Q_CLASSINFO("P050Editable", "true")
    Q_CLASSINFO("P050Default", "true")
    Q_CLASSINFO("P050Category", "6.Group")
    Q_PROPERTY(QString P051 READ getP051 WRITE setP051 RESET resetP051 NOTIFY changedP051)
    Q_CLASSINFO("P051Editable", "true")
    Q_CLASSINFO("P051Default", "\"text\"")
    Q_CLASSINFO("P051Category", "6.Group")
    Q_PROPERTY(double P052 READ getP052 WRITE setP052 RESET resetP052 NOTIFY changedP052)
    Q_CLASSINFO("P052Editable", "true")
    Q_CLASSINFO("P052Default", "1.5")
    Q_CLASSINFO("P052Category", "6.Group")
    Q_PROPERTY(int P053 READ getP053 WRITE setP053 RESET resetP053 NOTIFY changedP053)
    Q_CLASSINFO("P053Editable", "true")
    Q_CLASSINFO("P053Default", "3")
    Q_CLASSINFO("P053Category", "6.Group")
    Q_PROPERTY(bool P054 READ getP054 WRITE setP054 RESET resetP054 NOTIFY changedP054)
    Q_CLASSINFO("P054Editable", "true")
    Q_CLASSINFO("P054Default", "true")
    Q_CLASSINFO("P054Category", "6.Group")
    Q_PROPERTY(QString P055 READ getP055 WRITE setP055 RESET resetP055 NOTIFY changedP055)
    Q_CLASSINFO("P055Editable", "true")
    Q_CLASSINFO("P055Default", "\"text\"")
    Q_CLASSINFO("P055Category", "6.Group")
    Q_PROPERTY(double P056 READ getP056 WRITE setP056 RESET resetP056 NOTIFY changedP056)
    Q_CLASSINFO("P056Editable", "true")
    Q_CLASSINFO("P056Default", "1.5")
    Q_CLASSINFO("P056Category", "6.Group")
    Q_PROPERTY(int P057 READ getP057 WRITE setP057 RESET resetP057 NOTIFY changedP057)
    Q_CLASSINFO("P057Editable", "true")
    Q_CLASSINFO("P057Default", "3")
    Q_CLASSINFO("P057Category", "6.Group")
    Q_PROPERTY(bool P058 READ getP058 WRITE setP058 RESET resetP058 NOTIFY changedP058)
    Q_CLASSINFO("P058Editable", "true")
    Q_CLASSINFO("P058Default", "true")
    Q_CLASSINFO("P058Category", "6.Group")
    Q_PROPERTY(QString P059 READ getP059 WRITE setP059 RESET resetP059 NOTIFY changedP059)
    Q_CLASSINFO("P059Editable", "true")
    Q_CLASSINFO("P059Default", "\"text\"")
    Q_CLASSINFO("P059Category", "6.Group")
    Q_PROPERTY(double P060 READ getP060 WRITE setP060 RESET resetP060 NOTIFY changedP060)
    Q_CLASSINFO("P060Editable", "true")
    Q_CLASSINFO("P060Default", "1.5")
    Q_CLASSINFO("P060Category", "7.Group")
    Q_PROPERTY(int P061 READ getP061 WRITE setP061 RESET resetP061 NOTIFY changedP061)
    Q_CLASSINFO("P061Editable", "true")
    Q_CLASSINFO("P061Default", "3")
    Q_CLASSINFO("P061Category", "7.Group")
    Q_PROPERTY(bool P062 READ getP062 WRITE setP062 RESET resetP062 NOTIFY changedP062)
    Q_CLASSINFO("P062Editable", "true")
    Q_CLASSINFO("P062Default", "true")
    Q_CLASSINFO("P062Category", "7.Group")
    Q_PROPERTY(QString P063 READ getP063 WRITE setP063 RESET resetP063 NOTIFY changedP063)
    Q_CLASSINFO("P063Editable", "true")
    Q_CLASSINFO("P063Default", "\"text\"")
    Q_CLASSINFO("P063Category", "7.Group")
    Q_PROPERTY(double P064 READ getP064 WRITE setP064 RESET resetP064 NOTIFY changedP064)
    Q_CLASSINFO("P064Editable", "true")
    Q_CLASSINFO("P064Default", "1.5")
    Q_CLASSINFO("P064Category", "7.Group")
    Q_PROPERTY(int P065 READ getP065 WRITE setP065 RESET resetP065 NOTIFY changedP065)
    Q_CLASSINFO("P065Editable", "true")
    Q_CLASSINFO("P065Default", "3")
    Q_CLASSINFO("P065Category", "7.Group")
    Q_PROPERTY(bool P066 READ getP066 WRITE setP066 RESET resetP066 NOTIFY changedP066)
    Q_CLASSINFO("P066Editable", "true")
    Q_CLASSINFO("P066Default", "true")
    Q_CLASSINFO("P066Category", "7.Group")
    Q_PROPERTY(QString P067 READ getP067 WRITE setP067 RESET resetP067 NOTIFY changedP067)
    Q_CLASSINFO("P067Editable", "true")
    Q_CLASSINFO("P067Default", "\"text\"")
    Q_CLASSINFO("P067Category", "7.Group")
    Q_PROPERTY(double P068 READ getP068 WRITE setP068 RESET resetP068 NOTIFY changedP068)
    Q_CLASSINFO("P068Editable", "true")
    Q_CLASSINFO("P068Default", "1.5")
    Q_CLASSINFO("P068Category", "7.Group")
    Q_PROPERTY(int P069 READ getP069 WRITE setP069 RESET resetP069 NOTIFY changedP069)
    Q_CLASSINFO("P069Editable", "true")
    Q_CLASSINFO("P069Default", "3")
    Q_CLASSINFO("P069Category", "7.Group")
    Q_PROPERTY(bool P070 READ getP070 WRITE setP070 RESET resetP070 NOTIFY changedP070)
    Q_CLASSINFO("P070Editable", "true")
    Q_CLASSINFO("P070Default", "true")
    Q_CLASSINFO("P070Category", "8.Group")
    Q_PROPERTY(QString P071 READ getP071 WRITE setP071 RESET resetP071 NOTIFY changedP071)
    Q_CLASSINFO("P071Editable", "true")
    Q_CLASSINFO("P071Default", "\"text\"")
    Q_CLASSINFO("P071Category", "8.Group")
    Q_PROPERTY(double P072 READ getP072 WRITE setP072 RESET resetP072 NOTIFY changedP072)
    Q_CLASSINFO("P072Editable", "true")
    Q_CLASSINFO("P072Default", "1.5")
    Q_CLASSINFO("P072Category", "8.Group")
    Q_PROPERTY(int P073 READ getP073 WRITE setP073 RESET resetP073 NOTIFY changedP073)
    Q_CLASSINFO("P073Editable", "true")
    Q_CLASSINFO("P073Default", "3")
    Q_CLASSINFO("P073Category", "8.Group")
    Q_PROPERTY(bool P074 READ getP074 WRITE setP074 RESET resetP074 NOTIFY changedP074)
    Q_CLASSINFO("P074Editable", "true")
    Q_CLASSINFO("P074Default", "true")
    Q_CLASSINFO("P074Category", "8.Group")
    Q_PROPERTY(QString P075 READ getP075 WRITE setP075 RESET resetP075 NOTIFY changedP075)
    Q_CLASSINFO("P075Editable", "true")
    Q_CLASSINFO("P075Default", "\"text\"")
    Q_CLASSINFO("P075Category", "8.Group")
    Q_PROPERTY(double P076 READ getP076 WRITE setP076 RESET resetP076 NOTIFY changedP076)
    Q_CLASSINFO("P076Editable", "true")
    Q_CLASSINFO("P076Default", "1.5")
    Q_CLASSINFO("P076Category", "8.Group")
    Q_PROPERTY(int P077 READ getP077 WRITE setP077 RESET resetP077 NOTIFY changedP077)
    Q_CLASSINFO("P077Editable", "true")
    Q_CLASSINFO("P077Default", "3")
    Q_CLASSINFO("P077Category", "8.Group")
    Q_PROPERTY(bool P078 READ getP078 WRITE setP078 RESET resetP078 NOTIFY changedP078)
    Q_CLASSINFO("P078Editable", "true")
    Q_CLASSINFO("P078Default", "true")
    Q_CLASSINFO("P078Category", "8.Group")
    Q_PROPERTY(QString P079 READ getP079 WRITE setP079 RESET resetP079 NOTIFY changedP079)
    Q_CLASSINFO("P079Editable", "true")
    Q_CLASSINFO("P079Default", "\"text\"")
    Q_CLASSINFO("P079Category", "8.Group")
    Q_PROPERTY(double P080 READ getP080 WRITE setP080 RESET resetP080 NOTIFY changedP080)
    Q_CLASSINFO("P080Editable", "true")
    Q_CLASSINFO("P080Default", "1.5")
    Q_CLASSINFO("P080Category", "9.Group")
    Q_PROPERTY(int P081 READ getP081 WRITE setP081 RESET resetP081 NOTIFY changedP081)
    Q_CLASSINFO("P081Editable", "true")
    Q_CLASSINFO("P081Default", "3")
    Q_CLASSINFO("P081Category", "9.Group")
    Q_PROPERTY(bool P082 READ getP082 WRITE setP082 RESET resetP082 NOTIFY changedP082)
    Q_CLASSINFO("P082Editable", "true")
    Q_CLASSINFO("P082Default", "true")
    Q_CLASSINFO("P082Category", "9.Group")
    Q_PROPERTY(QString P083 READ getP083 WRITE setP083 RESET resetP083 NOTIFY changedP083)
    Q_CLASSINFO("P083Editable", "true")
    Q_CLASSINFO("P083Default", "\"text\"")
    Q_CLASSINFO("P083Category", "9.Group")
    Q_PROPERTY(double P084 READ getP084 WRITE setP084 RESET resetP084 NOTIFY changedP084)
    Q_CLASSINFO("P084Editable", "true")
    Q_CLASSINFO("P084Default", "1.5")
    Q_CLASSINFO("P084Category", "9.Group")
    Q_PROPERTY(int P085 READ getP085 WRITE setP085 RESET resetP085 NOTIFY changedP085)
    Q_CLASSINFO("P085Editable", "true")
    Q_CLASSINFO("P085Default", "3")
    Q_CLASSINFO("P085Category", "9.Group")
    Q_PROPERTY(bool P086 READ getP086 WRITE setP086 RESET resetP086 NOTIFY changedP086)
    Q_CLASSINFO("P086Editable", "true")
    Q_CLASSINFO("P086Default", "true")
    Q_CLASSINFO("P086Category", "9.Group")
    Q_PROPERTY(QString P087 READ getP087 WRITE setP087 RESET resetP087 NOTIFY changedP087)
    Q_CLASSINFO("P087Editable", "true")
    Q_CLASSINFO("P087Default", "\"text\"")
    Q_CLASSINFO("P087Category", "9.Group")
    Q_PROPERTY(double P088 READ getP088 WRITE setP088 RESET resetP088 NOTIFY changedP088)
    Q_CLASSINFO("P088Editable", "true")
    Q_CLASSINFO("P088Default", "1.5")
    Q_CLASSINFO("P088Category", "9.Group")
    Q_PROPERTY(int P089 READ getP089 WRITE setP089 RESET resetP089 NOTIFY changedP089)
    Q_CLASSINFO("P089Editable", "true")
    Q_CLASSINFO("P089Default", "3")
    Q_CLASSINFO("P089Category", "9.Group")
    Q_PROPERTY(bool P090 READ getP090 WRITE setP090 RESET resetP090 NOTIFY changedP090)
    Q_CLASSINFO("P090Editable", "true")
    Q_CLASSINFO("P090Default", "true")
    Q_CLASSINFO("P090Category", "10.Group")
    Q_PROPERTY(QString P091 READ getP091 WRITE setP091 RESET resetP091 NOTIFY changedP091)
    Q_CLASSINFO("P091Editable", "true")
    Q_CLASSINFO("P091Default", "\"text\"")
    Q_CLASSINFO("P091Category", "10.Group")
    Q_PROPERTY(double P092 READ getP092 WRITE setP092 RESET resetP092 NOTIFY changedP092)
    Q_CLASSINFO("P092Editable", "true")
    Q_CLASSINFO("P092Default", "1.5")
    Q_CLASSINFO("P092Category", "10.Group")
    Q_PROPERTY(int P093 READ getP093 WRITE setP093 RESET resetP093 NOTIFY changedP093)
    Q_CLASSINFO("P093Editable", "true")
    Q_CLASSINFO("P093Default", "3")
    Q_CLASSINFO("P093Category", "10.Group")
    Q_PROPERTY(bool P094 READ getP094 WRITE setP094 RESET resetP094 NOTIFY changedP094)
    Q_CLASSINFO("P094Editable", "true")
    Q_CLASSINFO("P094Default", "true")
    Q_CLASSINFO("P094Category", "10.Group")
    Q_PROPERTY(QString P095 READ getP095 WRITE setP095 RESET resetP095 NOTIFY changedP095)
    Q_CLASSINFO("P095Editable", "true")
    Q_CLASSINFO("P095Default", "\"text\"")
    Q_CLASSINFO("P095Category", "10.Group")
    Q_PROPERTY(double P096 READ getP096 WRITE setP096 RESET resetP096 NOTIFY changedP096)
    Q_CLASSINFO("P096Editable", "true")
    Q_CLASSINFO("P096Default", "1.5")
    Q_CLASSINFO("P096Category", "10.Group")
    Q_PROPERTY(int P097 READ getP097 WRITE setP097 RESET resetP097 NOTIFY changedP097)
    Q_CLASSINFO("P097Editable", "true")
    Q_CLASSINFO("P097Default", "3")
    Q_CLASSINFO("P097Category", "10.Group")
    Q_PROPERTY(bool P098 READ getP098 WRITE setP098 RESET resetP098 NOTIFY changedP098)
    Q_CLASSINFO("P098Editable", "true")
    Q_CLASSINFO("P098Default", "true")
    Q_CLASSINFO("P098Category", "10.Group")
    Q_PROPERTY(QString P099 READ getP099 WRITE setP099 RESET resetP099 NOTIFY changedP099)
    Q_CLASSINFO("P099Editable", "true")
    Q_CLASSINFO("P099Default", "\"text\"")
    Q_CLASSINFO("P099Category", "10.Group")

public:
    // Takes the same single argument as Settings10, so the benchmark templates can build either
    // class from a file path alone.
    explicit Settings100(QString path) : OTSettings(path, true) {}

    // Each line here has a partner in the Q_PROPERTY block and another in the signal list, and a
    // new property needs all three. Leaving out the Q_PROPERTY line still compiles, but the
    // meta-object then does not know the property.
    BENCH_SETTING(QString, Title, QString())
    BENCH_SETTING(QString, RecordPath, QString())
    BENCH_SETTING(int, P001, 3)
    BENCH_SETTING(bool, P002, true)
    BENCH_SETTING(QString, P003, QStringLiteral("text"))
    BENCH_SETTING(double, P004, 1.5)
    BENCH_SETTING(int, P005, 3)
    BENCH_SETTING(bool, P006, true)
    BENCH_SETTING(QString, P007, QStringLiteral("text"))
    BENCH_SETTING(double, P008, 1.5)
    BENCH_SETTING(int, P009, 3)
    BENCH_SETTING(bool, P010, true)
    BENCH_SETTING(QString, P011, QStringLiteral("text"))
    BENCH_SETTING(double, P012, 1.5)
    BENCH_SETTING(int, P013, 3)
    BENCH_SETTING(bool, P014, true)
    BENCH_SETTING(QString, P015, QStringLiteral("text"))
    BENCH_SETTING(double, P016, 1.5)
    BENCH_SETTING(int, P017, 3)
    BENCH_SETTING(bool, P018, true)
    BENCH_SETTING(QString, P019, QStringLiteral("text"))
    BENCH_SETTING(double, P020, 1.5)
    BENCH_SETTING(int, P021, 3)
    BENCH_SETTING(bool, P022, true)
    BENCH_SETTING(QString, P023, QStringLiteral("text"))
    BENCH_SETTING(double, P024, 1.5)
    BENCH_SETTING(int, P025, 3)
    BENCH_SETTING(bool, P026, true)
    BENCH_SETTING(QString, P027, QStringLiteral("text"))
    BENCH_SETTING(double, P028, 1.5)
    BENCH_SETTING(int, P029, 3)
    BENCH_SETTING(bool, P030, true)
    BENCH_SETTING(QString, P031, QStringLiteral("text"))
    BENCH_SETTING(double, P032, 1.5)
    BENCH_SETTING(int, P033, 3)
    BENCH_SETTING(bool, P034, true)
    BENCH_SETTING(QString, P035, QStringLiteral("text"))
    BENCH_SETTING(double, P036, 1.5)
    BENCH_SETTING(int, P037, 3)
    BENCH_SETTING(bool, P038, true)
    BENCH_SETTING(QString, P039, QStringLiteral("text"))
    BENCH_SETTING(double, P040, 1.5)
    BENCH_SETTING(int, P041, 3)
    BENCH_SETTING(bool, P042, true)
    BENCH_SETTING(QString, P043, QStringLiteral("text"))
    BENCH_SETTING(double, P044, 1.5)
    BENCH_SETTING(int, P045, 3)
    BENCH_SETTING(bool, P046, true)
    BENCH_SETTING(QString, P047, QStringLiteral("text"))
    BENCH_SETTING(double, P048, 1.5)
    BENCH_SETTING(int, P049, 3)
    BENCH_SETTING(bool, P050, true)
    BENCH_SETTING(QString, P051, QStringLiteral("text"))
    BENCH_SETTING(double, P052, 1.5)
    BENCH_SETTING(int, P053, 3)
    BENCH_SETTING(bool, P054, true)
    BENCH_SETTING(QString, P055, QStringLiteral("text"))
    BENCH_SETTING(double, P056, 1.5)
    BENCH_SETTING(int, P057, 3)
    BENCH_SETTING(bool, P058, true)
    BENCH_SETTING(QString, P059, QStringLiteral("text"))
    BENCH_SETTING(double, P060, 1.5)
    BENCH_SETTING(int, P061, 3)
    BENCH_SETTING(bool, P062, true)
    BENCH_SETTING(QString, P063, QStringLiteral("text"))
    BENCH_SETTING(double, P064, 1.5)
    BENCH_SETTING(int, P065, 3)
    BENCH_SETTING(bool, P066, true)
    BENCH_SETTING(QString, P067, QStringLiteral("text"))
    BENCH_SETTING(double, P068, 1.5)
    BENCH_SETTING(int, P069, 3)
    BENCH_SETTING(bool, P070, true)
    BENCH_SETTING(QString, P071, QStringLiteral("text"))
    BENCH_SETTING(double, P072, 1.5)
    BENCH_SETTING(int, P073, 3)
    BENCH_SETTING(bool, P074, true)
    BENCH_SETTING(QString, P075, QStringLiteral("text"))
    BENCH_SETTING(double, P076, 1.5)
    BENCH_SETTING(int, P077, 3)
    BENCH_SETTING(bool, P078, true)
    BENCH_SETTING(QString, P079, QStringLiteral("text"))
    BENCH_SETTING(double, P080, 1.5)
    BENCH_SETTING(int, P081, 3)
    BENCH_SETTING(bool, P082, true)
    BENCH_SETTING(QString, P083, QStringLiteral("text"))
    BENCH_SETTING(double, P084, 1.5)
    BENCH_SETTING(int, P085, 3)
    BENCH_SETTING(bool, P086, true)
    BENCH_SETTING(QString, P087, QStringLiteral("text"))
    BENCH_SETTING(double, P088, 1.5)
    BENCH_SETTING(int, P089, 3)
    BENCH_SETTING(bool, P090, true)
    BENCH_SETTING(QString, P091, QStringLiteral("text"))
    BENCH_SETTING(double, P092, 1.5)
    BENCH_SETTING(int, P093, 3)
    BENCH_SETTING(bool, P094, true)
    BENCH_SETTING(QString, P095, QStringLiteral("text"))
    BENCH_SETTING(double, P096, 1.5)
    BENCH_SETTING(int, P097, 3)
    BENCH_SETTING(bool, P098, true)
    BENCH_SETTING(QString, P099, QStringLiteral("text"))

signals:
    // Separate from the signal of the same name in Settings10. The benchmarks do not connect to
    // either; they listen to OTSettings::saved, which both classes inherit.
    void changedTitle(QString value);
    void changedRecordPath(QString value);
    // From here the argument types repeat every four lines in step with the property numbers, so a
    // line out of place is easy to spot.
    void changedP001(int value);
    void changedP002(bool value);
    void changedP003(QString value);
    void changedP004(double value);
    void changedP005(int value);
    void changedP006(bool value);
    void changedP007(QString value);
    void changedP008(double value);
    void changedP009(int value);
    // The first filler that Settings10 does not have; the signals above this one are the same in
    // both classes.
    void changedP010(bool value);
    void changedP011(QString value);
    void changedP012(double value);
    void changedP013(int value);
    void changedP014(bool value);
    void changedP015(QString value);
    void changedP016(double value);
    void changedP017(int value);
    void changedP018(bool value);
    void changedP019(QString value);
    void changedP020(double value);
    void changedP021(int value);
    void changedP022(bool value);
    void changedP023(QString value);
    void changedP024(double value);
    void changedP025(int value);
    void changedP026(bool value);
    void changedP027(QString value);
    void changedP028(double value);
    void changedP029(int value);
    void changedP030(bool value);
    void changedP031(QString value);
    void changedP032(double value);
    void changedP033(int value);
    void changedP034(bool value);
    void changedP035(QString value);
    void changedP036(double value);
    void changedP037(int value);
    void changedP038(bool value);
    void changedP039(QString value);
    void changedP040(double value);
    void changedP041(int value);
    void changedP042(bool value);
    void changedP043(QString value);
    void changedP044(double value);
    void changedP045(int value);
    void changedP046(bool value);
    void changedP047(QString value);
    void changedP048(double value);
    void changedP049(int value);
    void changedP050(bool value);
    void changedP051(QString value);
    void changedP052(double value);
    void changedP053(int value);
    void changedP054(bool value);
    void changedP055(QString value);
    void changedP056(double value);
    void changedP057(int value);
    void changedP058(bool value);
    void changedP059(QString value);
    void changedP060(double value);
    void changedP061(int value);
    void changedP062(bool value);
    void changedP063(QString value);
    void changedP064(double value);
    void changedP065(int value);
    void changedP066(bool value);
    void changedP067(QString value);
    void changedP068(double value);
    void changedP069(int value);
    void changedP070(bool value);
    void changedP071(QString value);
    void changedP072(double value);
    void changedP073(int value);
    void changedP074(bool value);
    void changedP075(QString value);
    void changedP076(double value);
    void changedP077(int value);
    void changedP078(bool value);
    void changedP079(QString value);
    void changedP080(double value);
    void changedP081(int value);
    void changedP082(bool value);
    void changedP083(QString value);
    void changedP084(double value);
    void changedP085(int value);
    void changedP086(bool value);
    void changedP087(QString value);
    void changedP088(double value);
    void changedP089(int value);
    void changedP090(bool value);
    void changedP091(QString value);
    void changedP092(double value);
    void changedP093(int value);
    void changedP094(bool value);
    void changedP095(QString value);
    void changedP096(double value);
    void changedP097(int value);
    void changedP098(bool value);
    void changedP099(QString value);
};

namespace {

// Sends one press and one release straight to the widget. sendEvent delivers before it returns, so
// the editor's text and the work of directly connected slots are complete afterwards, while queued
// work and timers wait for the event loop. The callers build on that split: keyToSavedFile turns
// the loop after each key, the burst benchmark only after all forty.
void pressKey(QWidget* target, Qt::Key key, const QString& text)
{
    // A line edit inserts the text of the event, not its key code. That is why the callers can
    // pass Qt::Key_A for each character and vary only the text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // The event lives on the stack, which sendEvent allows. postEvent would take ownership and
    // delete it later.
    QApplication::sendEvent(target, &press);
    // Follows the press as it would from a keyboard, so the widget does not see a key that stays
    // down. The auto-repeat flag keeps its default of false, which marks this as a true release.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// One key press, then the event loop runs until the file is saved; a 40-character path typed
// key by key is 40 of these.
template<typename S>
void keyToSavedFile(benchmark::State& state, const char* property)
{
    // The file lives on the disk the benchmark runs from, as settings files live on the user's disk.
    QTemporaryDir dir(QDir::current().filePath("bench_editors_XXXXXX"));
    // Declared after the folder and before the list, so destruction runs the other way: the list
    // goes first, then the settings it was given, and the folder with the file last.
    S settings(dir.filePath("Bench.xml"));
    // The result is not used. The call stands before the list is built and outside the loop, so
    // none of its cost is timed.
    settings.metaDescriptor();
    PropertyListControl list(&settings);
    // A fixed size gives both classes the same window, whatever the number of their properties.
    list.resize(600, 800);
    list.show();
    // One turn of the event loop handles what show() has queued, so the first layout and paint are
    // not charged to the first key.
    QCoreApplication::processEvents();
    // The editor is found by property name through the view that belongs to it. qobject_cast
    // accepts a QLineEdit or a class derived from it and gives null for other widgets.
    auto* editor = qobject_cast<QLineEdit*>(list.getWidgetInfo(property).view->getEditor());
    // A property whose editor is not a line edit cannot be typed into here, so the run is marked
    // as failed and left before the loop starts.
    if (!editor) {
        state.SkipWithError("no text editor");
        return;
    }
    // Puts the editor in the state it has while a user types. The keys themselves are sent to it
    // directly, so their delivery does not depend on the focus.
    editor->setFocus();
    // Counts the saves reported so far. The waits below compare it with a target taken beforehand,
    // which works whether the signal comes during the key press or in a later turn of the loop.
    int saves = 0;
    // No context object is given, so the lambda runs directly inside the emit and has raised the
    // counter by the time the emit returns.
    QObject::connect(&settings, &OTSettings::saved, [&saves]() { ++saves; });
    // Forty different characters: 26 letters, 10 digits and 4 marks, so one full line is one pass
    // over the string. Each key makes the text longer, so the setter is not stopped by its test
    // for an equal value.
    const QString letters = "abcdefghijklmnopqrstuvwxyz0123456789/._-";
    // The longest single key in nanoseconds. The benchmark's own figure is a mean and would hide
    // one slow save.
    qint64 worst = 0;
    qint64 stalls = 0; // key presses that took longer than one frame at 60 Hz
    // Runs on across lines and is reduced modulo 40 when used. Lines are emptied at 40 characters,
    // so a new line starts with the letter a again: the 41st key has i = 40, and 40 % 40 is 0.
    int i = 0;
    for (auto _ : state) {
        // The fortieth key fills the line, and this test before the next key empties it. Without
        // it the text would grow with the number of iterations, and runs of different length could
        // not be compared.
        if (editor->text().size() >= 40) {
            // The next 40-character path starts from an empty line; that save is not timed.
            state.PauseTiming();
            // Taken before clear(), because the save could already come inside that call. A target
            // read afterwards would then wait for one save too many.
            const int target = saves + 1;
            // The line goes from 40 characters to none, which is a real change of the property and
            // so brings a save to wait for.
            editor->clear();
            // Waits for the save of the empty line. If that save were still outstanding, it would
            // raise the counter during the next key and end that measurement too early.
            while (saves < target)
                QCoreApplication::processEvents();
            // The benchmark's clock runs again from here. The separate timer below is started
            // after this point, so the worst value and the stalls leave out the clearing as well.
            state.ResumeTiming();
        }
        // A second clock for the single key, beside the benchmark's, which yields just a total
        // over the iterations.
        QElapsedTimer timer;
        timer.start();
        // One save more than so far, read before the key is sent because the save may arrive
        // within pressKey. With 7 saves counted, the wait ends at the eighth.
        const int target = saves + 1;
        // The character is taken first and i raised afterwards: i = 0 types the letter a, i = 26
        // the digit 0 and i = 39 the hyphen.
        pressKey(editor, Qt::Key_A, QString(letters.at(i++ % letters.size())));
        // processEvents() returns when nothing is pending, so this polls without sleeping and adds
        // no waiting time of its own to the figure. The price is processor time spent while the
        // save is delayed. The loop ends only with a save, so each key has to change the property.
        while (saves < target)
            QCoreApplication::processEvents();
        // Read once, so the worst value and the stall test judge the same number and the
        // bookkeeping below is not part of it.
        const qint64 elapsed = timer.nsecsElapsed();
        worst = qMax(worst, elapsed);
        // The limit is 16,000,000 ns, which is 16 ms, and it is strict: a key of exactly 16 ms is
        // not counted as a stall.
        if (elapsed > 16000000)
            ++stalls;
    }
    // From nanoseconds to milliseconds: 7,500,000 becomes 7.5.
    state.counters["worst_ms"] = double(worst) / 1e6;
    // Stalls scaled to one 40-character path: 3 stalls in 600 keys give 40 * 3 / 600 = 0.2. qMax
    // keeps the divisor at 1 or more.
    state.counters["stalls_per_40_keys"] = 40.0 * double(stalls) / double(qMax<qint64>(1, state.iterations()));
    // kIsRate makes the library divide the count by the measured time, so 500 keys in 2 s are
    // shown as 250.
    state.counters["keys_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The size as the last save left it, read while the temporary folder still exists. It sets the
    // times of the two classes beside the amount written; a missing file would show as 0.
    state.counters["file_bytes"] = double(QFileInfo(dir.filePath("Bench.xml")).size());
}

// 40 key presses that reach the editor together, as they do after the window was busy: the time
// until the file holds the whole text, and how many saves it took.
template<typename S>
void BM_TextKeyToSavedFile(benchmark::State& state)
{
    // Title has no SpecialType entry, so this is the case without a special editor type. S appears
    // in no parameter of keyToSavedFile and cannot be deduced, so it is named here.
    keyToSavedFile<S>(state, "Title");
}

// The same measurement on the path property. RecordPath carries the special type PickFile:*.edf,
// while its C++ side is a QString setter made by the same macro as Title's, so the two benchmarks
// differ in the declared kind of editor and not in the type that is stored.
template<typename S>
void BM_PathKeyToSavedFile(benchmark::State& state)
{
    // The name has to match the Q_PROPERTY exactly. It is a string that is looked up at run time,
    // so the compiler does not check it.
    keyToSavedFile<S>(state, "RecordPath");
}

// Sends forty keys without turning the event loop between them, then runs the loop until the
// settings hold the editor's whole text; the time covers both parts. Work done directly in a key
// press is paid forty times here, while work put off to the event loop can be merged. The saves
// counter shows how far that happens: 40 means one save for each key, 1 means a single save for
// the burst.
template<typename S>
void BM_TextBurstOf40Keys(benchmark::State& state)
{
    // The X's are replaced by random characters, so each call gets a folder of its own, which is
    // deleted with its contents when dir is destroyed. The library may call this function several
    // times to settle the iteration count, and no call finds the file of an earlier one.
    QTemporaryDir dir(QDir::current().filePath("bench_editors_XXXXXX"));
    S settings(dir.filePath("Bench.xml"));
    settings.metaDescriptor();
    PropertyListControl list(&settings);
    list.show();
    // Handles the layout and first paint before the loop, so the first burst does not pay for
    // them.
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(list.getWidgetInfo("Title").view->getEditor());
    // Counts up over the whole run and is not set back. Each iteration works with the difference
    // from its own starting value.
    int saves = 0;
    QObject::connect(&settings, &OTSettings::saved, [&saves]() { ++saves; });
    // The path has 43 characters, so left(40) drops the last three, edf, and the typing ends with
    // the dot before them.
    const QString path = "/home/lab/records/2026.12.15/subject-07.edf";
    int totalSaves = 0;
    for (auto _ : state) {
        // Emptying the line is preparation for the burst and stays out of the time.
        state.PauseTiming();
        // In the first iteration the line is already empty, so clear() changes nothing and brings
        // no save. A wait for a save at this point, as in keyToSavedFile, would then never end; a
        // single turn of the loop works in both cases.
        editor->clear();
        QCoreApplication::processEvents();
        // Taken after the line was emptied, so the saves counted up to here are not put down to
        // the burst.
        const int before = saves;
        state.ResumeTiming();
        // No turn of the loop comes between the keys, so timers and queued slots of this thread
        // wait until the last key is in. Slots connected directly still run within each key.
        for (const QChar c : path.left(40))
            pressKey(editor, Qt::Key_A, QString(c));
        // The wait looks at the value in the settings object and not at the saves counter, since
        // the number of saves is what is being measured. The condition is tested before the first
        // turn, so when the value is already complete after the last key, the body does not run at
        // all.
        while (settings.getValue("Title").toString() != editor->text())
            QCoreApplication::processEvents();
        // Adds the saves seen between the start of the burst and the moment the value was
        // complete.
        totalSaves += saves - before;
    }
    // The mean over the iterations: 12 saves in 10 bursts give 1.2. The divisor is kept at 1 or
    // more as in keyToSavedFile.
    state.counters["saves_per_40_keys"] = double(totalSaves) / double(qMax<qint64>(1, state.iterations()));
}

} // namespace

// Each benchmark is registered for both classes, and the pair shows how its time changes from 11
// to 101 properties. The template argument becomes part of the reported name, so a filter on the
// command line can pick one class.
BENCHMARK_TEMPLATE(BM_TextBurstOf40Keys, Settings10)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_TextBurstOf40Keys, Settings100)->Unit(benchmark::kMicrosecond);
// No iteration count is set, so the library chooses one and may call the function several times on
// the way. Folder, settings, list and counters are locals, so each call starts afresh.
BENCHMARK_TEMPLATE(BM_TextKeyToSavedFile, Settings10)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_TextKeyToSavedFile, Settings100)->Unit(benchmark::kMicrosecond);
// The unit applies to the time columns of the report. The counters set in the functions are not
// converted by it and carry their own units in their names.
BENCHMARK_TEMPLATE(BM_PathKeyToSavedFile, Settings10)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PathKeyToSavedFile, Settings100)->Unit(benchmark::kMicrosecond);

// Widgets need a QApplication that exists before the first of them and outlives the last, so main
// builds one around the benchmark run. The registrations above are static objects and have already
// taken place when main starts.
int main(int argc, char** argv)
{
    // Just a default: when the variable is already set, the run uses that platform, so the editors
    // can be timed on a real display too. An empty value counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built after the variable is set, because the platform plugin is chosen in this constructor.
    QApplication app(argc, argv);
    // Takes the benchmark options out of argv. QApplication has already removed those it knows, so
    // the two sets of options can be given together.
    benchmark::Initialize(&argc, argv);
    // Runs the registered benchmarks in this thread, the one that owns the application object, as
    // widgets require.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_editors.moc"
