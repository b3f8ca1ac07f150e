#pragma once

// Registers the login reply class that the login request list names, and the server client's
// own. Runs once; any thread; the authorization service calls it when it loads its list.
void registerQVAuthorizationClasses();
