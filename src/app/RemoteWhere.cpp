/*
 * Turns this computer's network addresses into the text a module installer is given.
 * localAddresses collects the addresses of live interfaces. reachableAddresses keeps the IPv4 ones
 * a module could dial, given the server's bound address. text words the result with the port.
 */
#include "app/RemoteWhere.h"

#include <QNetworkInterface>

namespace RemoteWhere {
namespace {

bool reachable(const QHostAddress& a) {
    // 169.254/16 is the address an interface gives itself without a network.
    return a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal() && !a.isMulticast() &&
           !a.isBroadcast() && a != QHostAddress(QHostAddress::AnyIPv4);
}

bool isAny(const QHostAddress& a) {
    return a == QHostAddress(QHostAddress::Any) || a == QHostAddress(QHostAddress::AnyIPv4) ||
           a == QHostAddress(QHostAddress::AnyIPv6);
}

}  // namespace

QStringList reachableAddresses(const QList<QHostAddress>& candidates, const QHostAddress& bound) {
    QStringList out;
    if (!isAny(bound)) {
        if (reachable(bound)) out << bound.toString();
        return out;
    }
    for (const QHostAddress& a : candidates)
        if (reachable(a) && !out.contains(a.toString())) out << a.toString();
    return out;
}

QList<QHostAddress> localAddresses() {
    QList<QHostAddress> out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!i.flags().testFlag(QNetworkInterface::IsUp) || !i.flags().testFlag(QNetworkInterface::IsRunning)) continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) out << e.ip();
    }
    return out;
}

QString text(const QStringList& addresses, quint16 port) {
    if (addresses.isEmpty())
        return QStringLiteral("Модуль должен подключаться к этому компьютеру, порт %1,\n"
                              "но сетевых адресов, кроме 127.0.0.1, у него нет.")
            .arg(port);
    // The second arg fills both %2 markers with the port, because arg replaces every occurrence of
    // the lowest-numbered marker left.
    return QStringLiteral("Модуль должен подключаться к: %1, порт %2.\n"
                          "За маршрутизатором: к его внешнему адресу, с пробросом порта %2 на этот компьютер.")
        .arg(addresses.join(QStringLiteral(", ")))
        .arg(port);
}

}  // namespace RemoteWhere
