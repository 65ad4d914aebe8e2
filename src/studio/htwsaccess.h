#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

// Who may talk to the command server. Bound to loopback by default; open to the network only on
// request, and then peers from elsewhere must show the access token. Browser pages are served only
// from the studio's own origin or an origin the user listed.
class HTWSAccess
{
public:
    // The listen-address words besides a literal address.
    static const QString LoopbackWord; // "localhost": 127.0.0.1 and ::1
    static const QString AnyWord;      // "any": every interface

    HTWSAccess();

    // "localhost", "any" or an IP address; anything else falls back to loopback.
    void setListenAddress(const QString& text);
    QString listenAddress() const { return m_listenText; }
    bool loopbackOnly() const;
    QList<QHostAddress> listenAddresses() const;

    // The token may be renewed while the server's thread checks requests.
    void setAccessToken(const QString& token);
    QString accessToken() const;

    // Origins such as "http://lab-pc:8080", one per entry; blanks and trailing "/" are ignored.
    void setAllowedOrigins(const QStringList& origins);
    QStringList allowedOrigins() const { return m_origins; }

    void setHttpPort(int port) { m_httpPort = port; }

    // An absent Origin (scripts, curl) is allowed; a present one must be ours or listed.
    bool originAllowed(const QString& origin) const;
    // A peer on this computer must name this computer in its Host header, whatever the listen address:
    // a loopback or own name or address, or the host of an allowed origin. A page that had a name of
    // its own resolved to this computer (DNS rebinding) sends its own name and is refused. Peers from
    // elsewhere show the token instead.
    bool hostAllowed(const QString& hostHeader, const QHostAddress& peer) const;
    // Browsers mark requests another site started; without an allowed Origin they are refused.
    bool fetchSiteAllowed(const QString& secFetchSite, const QString& origin) const;
    bool tokenRequired(const QHostAddress& peer) const;
    // Which peers count as this computer; loopback addresses unless a test says otherwise.
    void setLocalPeerTest(std::function<bool(const QHostAddress&)> test) { m_isLocalPeer = std::move(test); }
    // Compared in constant time; an empty configured token matches nothing.
    bool tokenMatches(const QString& presented) const;

    static bool isLoopback(const QHostAddress& address);
    static bool isLoopbackHost(const QString& host);
    // The host of a Host header value: port and IPv6 brackets removed.
    static QString hostOfHeader(const QString& hostHeader);
    // The token of an "Authorization: Bearer <token>" value, empty for any other form.
    static QString bearerToken(const QByteArray& authorization);
    static QString newToken();

private:
    QStringList ownOrigins() const;
    bool isOwnHost(const QString& host) const;

    QString m_listenText;
    QHostAddress m_address;
    mutable QMutex m_tokenLock;
    QString m_token;
    QStringList m_origins;
    int m_httpPort = 0;
    std::function<bool(const QHostAddress&)> m_isLocalPeer;
};
