// The game's settings for this site: the names `ropewick --help` lists
// under "Settings", each with a text value. The page reads this file
// before the game starts; an unknown name is logged and ignored. Edit the
// copy in the deployed site (the build writes this one into site/).
//
// For example, a game service and icon server of the studio:
//   sync_host: 'https://service.example.com',
//   web_host: 'https://service.example.com:8443/',
//   store_url: 'https://store.example.com/app?id=',
// (the service must allow the site's origin, see README.md, "In the browser").
window.ropewickSettings = window.ropewickSettings || {
};
