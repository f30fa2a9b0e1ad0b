#pragma once

// Runs the services stand-in as a child process for tests, and talks to its control endpoints.

#include "engine/storage/Json.h"
#include "support/TempDir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <curl/curl.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport
{

inline std::string ServicesBinary()
{
  return std::string(STITCHWORKS_BIN_DIR) + "/stitchworks-services";
}

// A random key of 32 letters and digits, made fresh for each test.
inline std::string RandomKey()
{
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  std::string key;
  for (int i = 0; i < 32; ++i)
    key += kAlphabet[rd() % 62];
  return key;
}

struct HttpResult
{
  long status = 0;
  std::string body;
  std::string error; // transport error, empty when an answer came
};

// One blocking request (10 s time-out), for control endpoints and direct checks.
inline HttpResult HttpCall(const std::string& method, const std::string& url,
                           const std::string& body = "", const std::string& contentType = "")
{
  HttpResult result;
  CURL* curl = curl_easy_init();
  if (!curl)
  {
    result.error = "no curl";
    return result;
  }
  curl_slist* headers = nullptr;
  if (!contentType.empty())
    headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (method != "GET" && method != "DELETE")
  {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION,
      +[](char* data, size_t size, size_t count, void* user)
      {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
      });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK)
    result.error = curl_easy_strerror(code);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}

// A child process with its stdout on a pipe. Killed (SIGKILL) and reaped when the object goes.
class ChildProcess
{
public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Kill(); }

  // argv[0] is the program. `env` entries are added to (or replace) the environment.
  bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::filesystem::path& stderrFile = "/dev/null", bool withStdin = false)
  {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
    {
      std::string entry(*e);
      const std::string name = entry.substr(0, entry.find('='));
      if (!env.count(name))
        envText.push_back(entry);
    }
    for (const auto& [name, value] : env)
      envText.push_back(name + "=" + value);
    std::vector<char*> args, envp;
    for (const auto& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : envText)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errPath = stderrFile.string();

    int out[2];
    int in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || (withStdin && pipe2(in, O_CLOEXEC) != 0))
      return false;
    _pid = fork();
    if (_pid < 0)
      return false;
    if (_pid == 0)
    {
      // Only async-signal-safe calls from here to exec.
      dup2(out[1], 1);
      if (withStdin)
        dup2(in[0], 0);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (err >= 0)
        dup2(err, 2);
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
    close(out[1]);
    _stdout = out[0];
    if (withStdin)
    {
      close(in[0]);
      _stdin = in[1];
    }
    return true;
  }

  // The next line of the child's stdout, waiting at most `timeoutMs` in all.
  std::optional<std::string> ReadLine(int timeoutMs)
  {
    for (int waited = 0; waited <= timeoutMs; waited += 50)
    {
      const size_t newline = _buffer.find('\n');
      if (newline != std::string::npos)
      {
        std::string line = _buffer.substr(0, newline);
        _buffer.erase(0, newline + 1);
        return line;
      }
      pollfd p{_stdout, POLLIN, 0};
      if (poll(&p, 1, 50) > 0)
      {
        char chunk[4096];
        const ssize_t n = read(_stdout, chunk, sizeof chunk);
        if (n <= 0)
          return std::nullopt; // the child closed its stdout (or died)
        _buffer.append(chunk, static_cast<size_t>(n));
      }
    }
    return std::nullopt;
  }

  // Sends `signal` and reaps the child. SIGTERM first gives the child a chance to stop cleanly;
  // it is killed if it has not gone within `graceMs`.
  int Stop(int signal = SIGTERM, int graceMs = 10000)
  {
    if (_pid <= 0)
      return -1;
    ::kill(_pid, signal);
    int status = 0;
    for (int waited = 0; waited < graceMs; waited += 10)
    {
      if (waitpid(_pid, &status, WNOHANG) == _pid)
        return Finish(status);
      pollfd none{-1, 0, 0};
      poll(&none, 0, 10); // a bounded wait for the child to go
    }
    ::kill(_pid, SIGKILL);
    waitpid(_pid, &status, 0);
    return Finish(status);
  }
  void Kill() { Stop(SIGKILL, 1000); }
  // Waits at most `timeoutMs` for the child to end by itself: its exit code, else -1 (and the
  // child is killed).
  int Wait(int timeoutMs)
  {
    if (_pid <= 0)
      return -1;
    int status = 0;
    for (int waited = 0; waited < timeoutMs; waited += 10)
    {
      if (waitpid(_pid, &status, WNOHANG) == _pid)
        return Finish(status);
      pollfd none{-1, 0, 0};
      poll(&none, 0, 10);
    }
    Kill();
    return -1;
  }
  bool Running() const { return _pid > 0; }
  pid_t pid() const { return _pid; }

private:
  int Finish(int status)
  {
    _pid = -1;
    if (_stdout >= 0)
      close(_stdout);
    if (_stdin >= 0)
      close(_stdin);
    _stdout = _stdin = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t _pid = -1;
  int _stdout = -1;
  int _stdin = -1;
  std::string _buffer;
};

// The services stand-in, started on free ports (or the ports given) with its own data dir.
class ServicesProcess
{
public:
  struct Ports
  {
    int consent = 0, config = 0, crossPromo = 0, analytics = 0;
  };

  // `key` goes to the child's STITCHWORKS_VELA_KEY (empty: none). Extra arguments are appended.
  bool Start(const std::filesystem::path& dataDir, const std::string& key,
             const std::vector<std::string>& extra = {}, std::optional<Ports> ports = std::nullopt)
  {
    std::vector<std::string> argv = {ServicesBinary(), "--quiet", "--data-dir", dataDir.string()};
    if (ports)
    {
      for (auto [name, port] : {std::pair{"--consent-port", ports->consent},
                                {"--config-port", ports->config},
                                {"--crosspromo-port", ports->crossPromo},
                                {"--analytics-port", ports->analytics}})
      {
        argv.push_back(name);
        argv.push_back(std::to_string(port));
      }
    }
    else
    {
      argv.push_back("--port-base");
      argv.push_back("0");
    }
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::map<std::string, std::string> env = {{"STITCHWORKS_VELA_KEY", key}};
    if (!_child.Start(argv, env, dataDir / "services.log"))
      return false;
    auto line = _child.ReadLine(15000);
    if (!line || line->rfind("stitchworks-services ready", 0) != 0)
    {
      _child.Kill();
      return false;
    }
    return std::sscanf(line->c_str(),
                       "stitchworks-services ready GDPR=%d GameConfig=%d CrossPromo=%d "
                       "Analytics=%d",
                       &_ports.consent, &_ports.config, &_ports.crossPromo, &_ports.analytics) == 4;
  }
  int Stop() { return _child.Stop(); }
  bool Running() const { return _child.Running(); }
  const Ports& ports() const { return _ports; }

  static std::string Base(int port) { return "http://127.0.0.1:" + std::to_string(port); }
  std::string Control(const std::string& what) const
  {
    return Base(_ports.analytics) + "/_control/" + what;
  }
  // Sets one endpoint's fault through the control endpoint; false when refused.
  bool SetFault(const std::string& json) const
  {
    return HttpCall("POST", Control("faults"), json, "application/json").status == 200;
  }
  bool ClearFaults() const { return HttpCall("DELETE", Control("faults")).status == 200; }
  // How many requests to `endpoint` (a request type's name) the stand-in has counted.
  int Requests(const std::string& endpoint) const
  {
    auto counts = engine::Json::Parse(HttpCall("GET", Control("requests")).body);
    return counts && counts->contains(endpoint) ? (*counts)[endpoint].get<int>() : 0;
  }

private:
  ChildProcess _child;
  Ports _ports;
};

// The game's SDK settings for a run against the stand-in on `p`: the settings shipped with the
// content (development mode, plain JSON, the simulated ad networks) with every service moved to
// the stand-in's ports, so that a run of the game never reaches the shipped ones.
inline void WriteSdkSettings(const std::filesystem::path& file, const ServicesProcess::Ports& p)
{
  std::ifstream in(std::filesystem::path(STITCHWORKS_SOURCE_DIR) / "content" / "data" / "vela" /
                   "VelaSettings.json");
  auto settings = engine::Json::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
  if (!settings)
    return; // no file is written: the run that reads it says so
  (*settings)["DebugHosts"]["Analytics"] = ServicesProcess::Base(p.analytics);
  (*settings)["LocalPorts"] = {
      {"Consent", p.consent}, {"GameConfig", p.config}, {"CrossPromo", p.crossPromo}};
  (*settings)["RemoteValues"]["url"] = ServicesProcess::Base(p.config) + "/remote_values";
  std::ofstream(file) << engine::Json::Dump(*settings);
}

} // namespace testsupport
