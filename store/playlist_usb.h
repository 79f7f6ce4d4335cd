#pragma once
// The playlist rows pointed at the stick: every row into the folder "MyKeyb" at the
// root of drive "I:/"; a row whose bank folder is "MyKeyb/" itself lies right below it.
namespace platform {
class Connection;
}

namespace store::playlist {

void pointRowsToStick(platform::Connection& verbindung);

} // namespace store::playlist
