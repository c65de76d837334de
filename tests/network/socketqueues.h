#pragma once

// The sockets of this process's servers as the system sees them: the server's
// side of its connections is found by its local address among the host's
// own descriptors (the sockets library's handles are not those), and each
// one's send queue read with SIOCOUTQ. The tests may ask while the server's
// threads open and close sockets: a descriptor given out again meanwhile is
// not taken for the socket it was. Kept apart from the sockets library's
// header, whose calls share their names with the host's.

#include <cstdint>
#include <vector>

// The bytes queued unsent (or unacknowledged) in each connected socket of
// this process whose local address is the loopback address and port (a
// server bound there), one entry per socket. A client's socket may have the
// same port from another address (the system picks clients' ports from the
// range it gives servers that ask for any port), so the address counts too.
std::vector<std::int64_t> sendQueuesOfConnectionsOn(std::uint16_t port);

// Whether the server on the loopback address and port still holds the
// connection of the client at peerAddress (network byte order) and
// peerPort: whether it has not closed its side yet.
bool holdsConnectionOf(std::uint16_t port, std::uint32_t peerAddress, std::uint16_t peerPort);
