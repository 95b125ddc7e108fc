/*
 * Passes the arguments and programResources to runDesktop, returning its result.
 */
#include "platform/runner.h"
#include "platform/user/resources.h"

int main(int argc, char** argv) {
    return platform::runDesktop(argc, argv, programResources);
}
