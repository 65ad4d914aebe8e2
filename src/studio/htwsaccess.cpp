/*
 * Decides whether a request to the command server may go on, from its peer address, its Host,
 * Origin and Sec-Fetch-Site values and its token. tokenRequired splits the peers: hostAllowed
 * looks at the Host name of those on this computer and leaves the others to the token check. The
 * listen address and port shape ownOrigins, which originAllowed and through it fetchSiteAllowed
 * consult, while the listed origins count for the host check too. Each check answers for itself,
 * so the caller has to combine them. Only the token is guarded by a mutex; the other settings must
 * not change while another thread is checking.
 */
#include "studio/htwsaccess.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QUrl>

const QString HTWSAccess::LoopbackWord = QStringLiteral("localhost");
const QString HTWSAccess::AnyWord = QStringLiteral("any");

namespace {

QString normalisedOrigin(QString origin)
{
    origin = origin.trimmed();
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    return origin.toLower();
}

QString originFor(const QHostAddress& address, int port)
{
    QString host = address.toString();
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port);
}

} // namespace

HTWSAccess::HTWSAccess()
{
    setListenAddress(LoopbackWord);
}

void HTWSAccess::setListenAddress(const QString& text)
{
    const QString word = text.trimmed().toLower();
    // Loopback is set first and stands unless the text proves to be something else. The null
    // address is what loopbackOnly tests for.
    m_listenText = LoopbackWord;
    m_address = QHostAddress();
    if (word == AnyWord || word == QLatin1String("*")) {
        m_listenText = AnyWord;
        m_address = QHostAddress::Any;
        return;
    }
    QHostAddress address;
    if (word != LoopbackWord && address.setAddress(word) && !address.isLoopback()) {
        m_listenText = address.toString();
        m_address = address;
    }
}

bool HTWSAccess::loopbackOnly() const
{
    return m_address.isNull();
}

QList<QHostAddress> HTWSAccess::listenAddresses() const
{
    if (loopbackOnly())
        return {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    return {m_address};
}

void HTWSAccess::setAllowedOrigins(const QStringList& origins)
{
    m_origins.clear();
    for (const QString& origin : origins) {
        const QString o = normalisedOrigin(origin);
        if (!o.isEmpty() && !m_origins.contains(o))
            m_origins.append(o);
    }
}

QStringList HTWSAccess::ownOrigins() const
{
    // The loopback origins belong to the list whatever the listen address. All entries carry
    // m_httpPort, so setHttpPort has to run before pages are checked.
    QStringList own{QStringLiteral("http://localhost:") + QString::number(m_httpPort),
                    originFor(QHostAddress(QHostAddress::LocalHost), m_httpPort),
                    originFor(QHostAddress(QHostAddress::LocalHostIPv6), m_httpPort)};
    if (loopbackOnly())
        return own;
    const QList<QHostAddress> addresses = m_address == QHostAddress(QHostAddress::Any)
                                              ? QNetworkInterface::allAddresses()
                                              : QList<QHostAddress>{m_address};
    for (const QHostAddress& address : addresses) {
        QHostAddress plain = address;
        // A link-local IPv6 address carries its interface, as in fe80::1%eth0, and toString would
        // write that into the origin.
        plain.setScopeId(QString());
        own.append(originFor(plain, m_httpPort).toLower());
    }
    return own;
}

bool HTWSAccess::originAllowed(const QString& origin) const
{
    const QString o = normalisedOrigin(origin);
    if (o.isEmpty())
        return true;
    // The listed origins are tried first, as ownOrigins may have to enumerate the network
    // interfaces on each call.
    return m_origins.contains(o) || ownOrigins().contains(o);
}

bool HTWSAccess::hostAllowed(const QString& hostHeader, const QHostAddress& peer) const
{
    if (tokenRequired(peer))
        return true;
    QString host = hostOfHeader(hostHeader).toLower();
    // A fully qualified name may end in a dot: "lab-pc." is compared as "lab-pc".
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    // HTTP/1.0 clients may send none; browsers always do.
    return host.isEmpty() || isLoopbackHost(host) || isOwnHost(host);
}

bool HTWSAccess::isOwnHost(const QString& host) const
{
    for (const QString& origin : m_origins) {
        if (QUrl(origin).host().compare(host, Qt::CaseInsensitive) == 0)
            return true;
    }
    const QString name = QHostInfo::localHostName().toLower();
    const QString domain = QHostInfo::localDomainName().toLower();
    if (!name.isEmpty() && (host == name || (!domain.isEmpty() && host == name + QLatin1Char('.') + domain)))
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    for (QHostAddress mine : own) {
        mine.setScopeId(QString());
        if (mine.isEqual(address, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

bool HTWSAccess::fetchSiteAllowed(const QString& secFetchSite, const QString& origin) const
{
    const QString site = secFetchSite.trimmed().toLower();
    if (site != QLatin1String("cross-site") && site != QLatin1String("same-site"))
        return true;
    // The empty case is tested here because originAllowed accepts an absent Origin.
    return !origin.trimmed().isEmpty() && originAllowed(origin);
}

bool HTWSAccess::tokenRequired(const QHostAddress& peer) const
{
    return !(m_isLocalPeer ? m_isLocalPeer(peer) : isLoopback(peer));
}

void HTWSAccess::setAccessToken(const QString& token)
{
    QMutexLocker lock(&m_tokenLock);
    m_token = token;
}

QString HTWSAccess::accessToken() const
{
    QMutexLocker lock(&m_tokenLock);
    return m_token;
}

bool HTWSAccess::tokenMatches(const QString& presented) const
{
    const QString token = accessToken();
    if (token.isEmpty())
        return false;
    const QByteArray a = presented.toUtf8();
    const QByteArray b = token.toUtf8();
    // Differences are gathered rather than returned at once, and the loop runs over the configured
    // token's length whatever was presented. Bytes missing from a shorter text count as 0. The
    // start value of 1 refuses "abcx" against "abc", whose first three bytes agree.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < b.size(); ++i)
        difference |= static_cast<unsigned char>(b.at(i) ^ (i < a.size() ? a.at(i) : 0));
    return difference == 0;
}

bool HTWSAccess::isLoopback(const QHostAddress& address)
{
    bool mapped = false;
    // A socket open to both families reports IPv4 peers as ::ffff:127.0.0.1. The flag is also true
    // for a plain IPv4 address; ::1 leaves it false and is tested below.
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(v4).isLoopback();
    return address.isLoopback();
}

bool HTWSAccess::isLoopbackHost(const QString& host)
{
    const QString h = host.toLower();
    if (h == QLatin1String("localhost") || h == QLatin1String("localhost.") || h.endsWith(QLatin1String(".localhost")))
        return true;
    QHostAddress address;
    return address.setAddress(h) && isLoopback(address);
}

QString HTWSAccess::hostOfHeader(const QString& hostHeader)
{
    QString host = hostHeader.trimmed();
    if (host.startsWith(QLatin1Char('['))) {
        // "[::1]:8080" has its closing bracket at 4 and yields "::1".
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        return close < 0 ? host.mid(1) : host.mid(1, close - 1);
    }
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    // More than one colon is a bare IPv6 address, not host and port.
    if (colon >= 0 && host.indexOf(QLatin1Char(':'), colon + 1) < 0)
        host.truncate(colon);
    return host;
}

QString HTWSAccess::bearerToken(const QByteArray& authorization)
{
    const QByteArray value = authorization.trimmed();
    // The value is already trimmed, so "Bearer" without a token has six characters and ends here.
    // The scheme's case does not matter.
    if (value.size() < 7 || value.left(7).toLower() != "bearer ")
        return QString();
    return QString::fromUtf8(value.mid(7).trimmed());
}

QString HTWSAccess::newToken()
{
    // 24 bytes encode to exactly 32 characters, from an alphabet that needs no escaping in a URL.
    // The loop overwrites each byte, so the array can start uninitialised.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator* generator = QRandomGenerator::system();
    for (char& byte : bytes)
        byte = static_cast<char>(generator->bounded(256));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
