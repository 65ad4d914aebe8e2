/*
 * Reads and writes a montage as XML with a Montage element and one empty Channel element per
 * channel. Parsing goes through read, which fills a given list or a new one, and writing goes
 * through saveAsString, which saveAs stores and save sends to the list's own path. The writer
 * leaves out optional attributes that hold the defaults of MontageChannel, and the reader starts
 * each channel from those same defaults, so an omitted attribute comes back unchanged.
 */
#include "records/montagelist.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <utility>

namespace {
// Six significant digits: 0.123456789 is written as 0.123457.
QString num(double v) { return QString::number(v, 'g', 6); }

double toDouble(QStringView text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Text that is no number counts as 0, as in toInt, so a bad attribute does not stop the file
    // from loading.
    return ok ? v : 0.0;
}

int toInt(QStringView text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}
} // namespace

MontageList::MontageList(QString path, bool load)
    : m_path(std::move(path))
{
    if (!m_path.isEmpty() && load)
        read(m_path, this);
}

MontageList::~MontageList() = default;

// Returns null only when the file cannot be opened. With a null into the list is new and belongs
// to the caller. Malformed XML ends the loop, and the channels read up to that point are kept and
// returned.
MontageList* MontageList::read(const QString& path, MontageList* into)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    MontageList* list = into ? into : new MontageList(QString(), false);
    QXmlStreamReader xml(text);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Element and attribute names are compared in lower case, so the writer's "G1" and
        // "visualScale" match the keys below.
        const QString element = xml.name().toString().toLower();
        if (element == "channel") {
            // An absent G1 or G2 stays -1, while one that is present but unreadable becomes 0.
            MontageChannel c;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QString key = a.name().toString().toLower();
                const QStringView value = a.value();
                if (key == "name")
                    c.name = value.toString();
                else if (key == "g1")
                    c.g1 = toInt(value);
                else if (key == "g2")
                    c.g2 = toInt(value);
                else if (key == "lp" || key == "lpf")
                    c.lpf = toDouble(value);
                else if (key == "hp" || key == "hpf")
                    c.hpf = toDouble(value);
                else if (key == "bs" || key == "bsf")
                    c.bsf = toDouble(value);
                else if (key == "offset")
                    c.offset = toDouble(value);
                else if (key == "visualscale")
                    c.visualScale = toDouble(value);
                else if (key == "scale")
                    c.scale = toDouble(value);
                else if (key == "ft" || key == "filtertype")
                    c.filterType = toInt(value);
                else if (key == "color")
                    c.color = value.toString();
            }
            // A channel without a name is dropped.
            if (!c.name.isEmpty())
                list->m_channels.append(c);
        } else if (element == "montage") {
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QString key = a.name().toString().toLower();
                if (key == "frequency")
                    list->m_frequency = float(toDouble(a.value()));
                else if (key == "title")
                    list->m_title = a.value().toString();
            }
        }
    }
    return list;
}

void MontageList::reload() { read(m_path, this); }

QString MontageList::saveAsString() const
{
    QByteArray bytes; // a byte sink makes the writer declare its UTF-8 encoding
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument("1.0");
    xml.writeStartElement("Montage");
    if (m_frequency > 0)
        xml.writeAttribute("frequency", num(double(m_frequency)));
    for (const MontageChannel& c : m_channels) {
        // The attributes written next belong to this element until another one is started.
        xml.writeEmptyElement("Channel");
        xml.writeAttribute("name", c.name);
        xml.writeAttribute("G1", QString::number(c.g1));
        // A negative g2 gets no attribute and is read back as -1.
        if (c.g2 >= 0)
            xml.writeAttribute("G2", QString::number(c.g2));
        xml.writeAttribute("LP", num(c.lpf));
        xml.writeAttribute("HP", num(c.hpf));
        xml.writeAttribute("BS", num(c.bsf));
        if (!c.color.isEmpty())
            xml.writeAttribute("color", c.color);
        if (c.offset != 0)
            xml.writeAttribute("offset", num(c.offset));
        if (c.scale != 1)
            xml.writeAttribute("scale", num(c.scale));
        if (c.visualScale != 1)
            xml.writeAttribute("visualScale", num(c.visualScale));
        if (c.filterType != 1)
            xml.writeAttribute("FT", QString::number(c.filterType));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return QString::fromUtf8(bytes);
}

void MontageList::saveAs(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(saveAsString().toUtf8());
}

void MontageList::save(const QString& path)
{
    // A path given here becomes the list's own, used by later saves without one.
    if (!path.isEmpty())
        m_path = path;
    saveAs(m_path);
}

void MontageList::removeChannel(int i)
{
    if (i < 0 || i >= m_channels.size())
        return;
    m_channels.removeAt(i);
}

void MontageList::moveChannel(int i, int direction)
{
    // A direction that is not positive moves up. At either end nothing happens: i = 0 with
    // direction -1 gives j = -1 and returns.
    const int j = direction > 0 ? i + 1 : i - 1;
    if (i < 0 || i >= m_channels.size() || j < 0 || j >= m_channels.size())
        return;
    m_channels.swapItemsAt(i, j);
}
