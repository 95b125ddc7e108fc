/*
 * Starts the browser run with the program's resources and returns its exit code.
 */
#include "platform/runner.h"
#include "platform/user/resources.h"

int main() {
    return platform::runWeb(programResources);
}
