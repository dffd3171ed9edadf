#pragma once
// Where a module must connect while remote access listens: this computer's
// addresses a module can be given (IPv4, since the module takes a dotted
// address; not loopback, not link-local) and the port. The window shows it in
// the tooltip of the remote access panel, for the installer to type into the
// module.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

namespace RemoteWhere {

// Of `candidates` (this computer's addresses), those a module can be told,
// for a server bound to `bound`: any of them for an "any" address, else
// `bound` itself if it is one a module can reach.
QStringList reachableAddresses(const QList<QHostAddress>& candidates, const QHostAddress& bound);
// The addresses of the interfaces that are up and running.
QList<QHostAddress> localAddresses();
// The text the installer reads: the addresses and the port, or that there are none.
QString text(const QStringList& addresses, quint16 port);

}  // namespace RemoteWhere
