/*
 * Hands the arguments to runHost() and returns its exit code.
 */
#include "host/run_host.h"

int main(int argc, char** argv) {
  return brenvo::runHost(argc, argv);
}
