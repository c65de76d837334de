#pragma once

// What the system holds unsent in the sockets of this process: the server's
// side of its connections is found by its local port, among the host's own
// descriptors (the sockets library's handles are not those), and each one's
// send queue read with SIOCOUTQ. Kept apart from the sockets library's
// header, whose calls share their names with the host's.

#include <cstdint>
#include <vector>

// The bytes queued unsent (or unacknowledged) in each connected socket of
// this process whose local port is port, one entry per socket.
std::vector<std::int64_t> sendQueuesOfConnectionsOn(std::uint16_t port);
