/*
 * Runs a Python HTTPS server on the loopback address for as long as the object lives. The
 * constructor makes the certificates with openssl, starts the server and waits until it writes its
 * port to a file; the destructor stops it. Tests put files under root(), build addresses with
 * url() and pass one of the two CA files to the client. The TempDir given must outlive the server,
 * since everything it serves lies there.
 */
#pragma once

// A local HTTPS server with a certificate authority made at test time.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "services/tests/signing_keys.h"

extern char** environ;

namespace brenvo::services {

class LocalHttpsServer {
 public:
  explicit LocalHttpsServer(const TempDir& dir) : root_(dir / "www") {
    std::filesystem::create_directories(root_);
    const std::string d = dir.path().string();
    // A CA of our own and a server certificate for 127.0.0.1 signed by it; another CA that
    // signed nothing stands for a wrong authority.
    for (const char* name : {"ca", "other-ca"}) {
      EXPECT_EQ(
          run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + std::string(name) +
              " -keyout " + d + "/" + name + ".key -out " + d + "/" + name + ".pem"),
          0);
    }
    // Clients match an address against subjectAltName, so the IP entry is needed even though the
    // common name is the same.
    writeAll(dir / "san.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    EXPECT_EQ(run("openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + d +
                  "/server.key -out " + d + "/server.csr"),
              0);
    EXPECT_EQ(
        run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -days 2 -extfile " + d + "/san.ext -out " + d + "/server.pem"),
        0);
    caFile_ = d + "/ca.pem";
    otherCaFile_ = d + "/other-ca.pem";
    const std::string portFile = d + "/port";
    std::vector<std::string> args = {"python3",         UPDATE_SERVER,     root_.string(),
                                     d + "/server.pem", d + "/server.key", portFile};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ), 0);
    // Waits at most 200 * 50 ms = 10 seconds for the port file.
    for (int i = 0; i < 200 && !std::filesystem::exists(portFile); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    port_ = readAll(portFile);
    EXPECT_FALSE(port_.empty()) << "the test server did not start";
  }
  ~LocalHttpsServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // `path` must begin with a slash, as it directly follows the port number.
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + port_ + path; }
  const std::filesystem::path& root() const { return root_; }
  const std::string& caFile() const { return caFile_; }
  const std::string& otherCaFile() const { return otherCaFile_; }

 private:
  std::filesystem::path root_;
  std::string caFile_, otherCaFile_, port_;
  pid_t pid_ = -1;
};

}  // namespace brenvo::services
