#pragma once
// `ropewick-service admin ...`: the operator's edits of the store while
// the service runs (see kAdminUsage in admin.cpp).

namespace svc {

// argv[0] is "admin". The exit code: 0 done, 1 the store refused or the
// install is unknown, 2 a bad command line.
int AdminMain(int argc, char** argv);

}  // namespace svc
