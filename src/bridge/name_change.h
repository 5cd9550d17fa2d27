#pragma once
// The player's own display name, changed in the Rank window. A new name
// is the pending one (GameData::PendingPlayerName, preference
// "PlayerNamePending") until the game service has taken it: it goes as a
// signed request of this install's credential (bridge/request_signing.h),
// a form post to "/" of "synctype" = "setname", "appId", "phoneType",
// "phoneId" and "name" (the name in the body, never in an address). Then:
//  - taken: it is GameData::PlayerName (preference "PlayerName"), sent with
//    the first contact and the score posts from then on;
//  - refused (4xx, the service's reason): dropped, the old name stays and
//    GameData::PlayerNameNote says why;
//  - no answer (offline, no service, no credential yet, 5xx): kept on the
//    device and sent again once the service answers (the configuration
//    request of the next start, a first contact, the Rank window showing
//    the service's board); the note says so.
// Each answer is told to the host windows ("PlayerNameAnswer" to
// kHostWindowsTarget, no argument).

#include <string>

// Takes `name` as the pending name and sends it. "" when it is under way or
// kept, else why nothing was done (the name is the current one).
void ChangePlayerName(const std::string& name);
// Sends the pending name, if any and none is under way (after a reply of
// the service, and when the Rank window shows the service's board).
void SendPendingPlayerName();
// Whether a name change is waiting for the service's answer.
bool PlayerNameUnderWay();
// A first contact or score post refused for the name it carried (a
// `reason` of the service's that starts with "name ": a stored name the
// limits or a newer block list refuse): the install takes a new generated
// name, and the note says so. False, and nothing changed, for any other
// reason; the caller then sends its post again.
bool ReplaceRefusedName(int status, const std::string& reason);
