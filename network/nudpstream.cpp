/*
 * Makes NStream's connect open datagram sockets, each tied to one peer without handshake.
 */
#include "network/nudpstream.h"

#include "platform/win32/ws2_32.h"

MetaClass NUDPStream::metaClassRecord("NUDPStream", createObject<NUDPStream>, nullptr,
                                      &NStream::metaClassRecord);

std::int32_t NUDPStream::socketType() const
{
    return SOCK_DGRAM;
}
