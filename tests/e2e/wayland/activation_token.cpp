/*
 * Fetches an xdg-activation token over a separate Wayland connection to the given socket. It binds
 * the activation global during one registry roundtrip, requests a token, commits it, and then
 * dispatches events until the done event stores the string. Connection owns the display and both
 * proxies, and its destructor releases them in reverse order of creation on every return path,
 * early ones included.
 */
#include "activation_token.h"

#include <wayland-client.h>

#include <cstring>

#include "xdg-activation-v1-client-protocol.h"

namespace zrv::e2e {
namespace {

struct Connection {
    wl_display* display = nullptr;
    xdg_activation_v1* activation = nullptr;
    xdg_activation_token_v1* token = nullptr;
    std::optional<std::string> issued;

    ~Connection() {
        if (token) xdg_activation_token_v1_destroy(token);
        if (activation) xdg_activation_v1_destroy(activation);
        if (display) wl_display_disconnect(display);
    }
};

void Global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned) {
    auto* connection = static_cast<Connection*>(data);
    // Only the first xdg_activation_v1 advertised is bound, and always at version 1.
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !connection->activation)
        connection->activation =
            static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}
void GlobalRemove(void*, wl_registry*, unsigned) {}

// The done event is the only place that sets issued, and the loop in NewActivationToken waits for
// it.
void Done(void* data, xdg_activation_token_v1*, const char* token) { static_cast<Connection*>(data)->issued = token; }

}  // namespace

std::optional<std::string> NewActivationToken(const std::string& socket) {
    Connection connection;
    connection.display = wl_display_connect(socket.c_str());
    if (!connection.display) return std::nullopt;
    wl_registry* registry = wl_display_get_registry(connection.display);
    // The listener has static storage so that it stays valid for as long as the registry proxy
    // uses it.
    static const wl_registry_listener registryListener = {&Global, &GlobalRemove};
    wl_registry_add_listener(registry, &registryListener, &connection);
    // A single roundtrip delivers every global that exists now, so afterwards activation is either
    // bound or known to be absent.
    wl_display_roundtrip(connection.display);
    // Destroying the registry does not affect the activation proxy already bound through it.
    wl_registry_destroy(registry);
    if (!connection.activation) return std::nullopt;
    connection.token = xdg_activation_v1_get_activation_token(connection.activation);
    static const xdg_activation_token_v1_listener tokenListener = {&Done};
    xdg_activation_token_v1_add_listener(connection.token, &tokenListener, &connection);
    xdg_activation_token_v1_commit(connection.token);
    // A negative dispatch result means the connection failed; returning there stops the loop from
    // waiting forever for a done event.
    while (!connection.issued)
        if (wl_display_dispatch(connection.display) < 0) return std::nullopt;
    return connection.issued;
}

}  // namespace zrv::e2e
