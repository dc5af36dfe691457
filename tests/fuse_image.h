#pragma once
// A file system of another kind (NTFS, exFAT, FAT32) for a test: a small image
// file made with its mkfs tool and mounted through FUSE below a temporary
// folder, unmounted again at the end whatever the test did. Where the tools or
// FUSE are missing it says why, for the test to skip with:
//
//   test::FuseImage ntfs(test::ImageFs::Ntfs);
//   if (!ntfs.Mounted()) GTEST_SKIP() << ntfs.SkipReason();

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "temp_tree.h"

namespace flarnom::test {

// Sshfs: a folder served by OpenSSH's sftp-server, talked to straight through
// its pipes (no ssh server); SshfsNoLinks: the same without hard links.
enum class ImageFs { Ntfs, Exfat, Fat32, Sshfs, SshfsNoLinks };

class FuseImage {
 public:
  explicit FuseImage(ImageFs fs);
  ~FuseImage();
  FuseImage(const FuseImage&) = delete;
  FuseImage& operator=(const FuseImage&) = delete;

  bool Mounted() const { return mounted_; }
  // Why the image is not mounted, naming the missing tool and its Debian package.
  const std::string& SkipReason() const { return skipReason_; }
  // The mounted file system's root folder.
  std::string Root() const { return tmp_ / "root"; }
  // Unmounts and mounts the image again, as a stick unplugged and plugged in:
  // false when it did not come back.
  bool Remount();
  // Unmounts the image and checks it with its file system's checker, which
  // changes nothing: what the checker found wrong, or "" for a sound volume
  // (and for a served folder, which has no volume of its own).
  std::string DamageFound();
  // Gives up a driver that hangs: aborts its connection, ends the driver and
  // unmounts lazily, so that nothing waits on it any more.
  void Abandon();

 private:
  struct Tools {
    const char* name;
    std::vector<std::string> make;   // + the image
    std::vector<std::string> mount;  // + the image (or its loop device) and the mount point
    bool needsBlockDevice;           // its FUSE driver mounts only a block device
    const char* packages;
    std::vector<std::string> check;  // + the image; changes nothing
  };
  static constexpr off_t kImageBytes = 64 << 20;  // FAT32 needs 65525 clusters at least
  static Tools ToolsFor(ImageFs fs);
  bool Mount(const Tools& tools);
  bool MountImage();
  bool ServeFolder();
  static constexpr const char* kSftpServer = "/usr/lib/openssh/sftp-server";
  bool Refuse(const std::string& reason);
  // Runs a program, found on PATH or in the system folders; its exit code, its
  // output and errors in `output`. A daemon it leaves behind is not waited for.
  int Run(std::vector<std::string> args, std::string& output) const;
  static std::string FindProgram(const std::string& name);
  bool RootIsMounted() const;
  pid_t DriverPid() const;
  void Unmount();

  TempTree tmp_;
  Tools tools_;
  std::string device_;
  std::string loopDevice_;
  bool mounted_ = false;
  dev_t mountDevice_ = 0;  // the FUSE connection's, noted while the driver answers
  std::string skipReason_;
};

inline FuseImage::Tools FuseImage::ToolsFor(ImageFs fs) {
  switch (fs) {
    case ImageFs::Ntfs:
      return {"NTFS",
              {"mkntfs", "-F", "-f", "-Q"},
              {"ntfs-3g", "-o", "windows_names"},
              false,
              "ntfs-3g",
              {"ntfsfix", "-n"}};
    case ImageFs::Exfat:
      return {"exFAT", {"mkfs.exfat"},           {"mount.exfat-fuse"},
              true,    "exfatprogs, exfat-fuse", {"fsck.exfat", "-n"}};
    case ImageFs::Sshfs:
    case ImageFs::SshfsNoLinks: {
      Tools sshfs{"sshfs", {}, {"sshfs", "-o", ""}, false, "sshfs, openssh-sftp-server", {}};
      if (fs == ImageFs::SshfsNoLinks)
        sshfs.mount.insert(sshfs.mount.end(), {"-o", "disable_hardlink"});
      return sshfs;
    }
    case ImageFs::Fat32:
      return {"FAT32", {"mkfs.vfat", "-F", "32"}, {"fusefat", "-s", "-o", "rw+"},
              false,   "dosfstools, fusefat",     {"fsck.vfat", "-n"}};
  }
  return {};
}

inline FuseImage::FuseImage(ImageFs fs) : tools_(ToolsFor(fs)) { mounted_ = Mount(tools_); }

inline bool FuseImage::Remount() {
  if (!mounted_) return false;
  const std::string loop = loopDevice_;
  loopDevice_.clear();  // kept attached while the image is away
  Unmount();
  loopDevice_ = loop;
  mounted_ = !RootIsMounted() && MountImage();
  return mounted_;
}

inline FuseImage::~FuseImage() { Unmount(); }

inline bool FuseImage::Refuse(const std::string& reason) {
  skipReason_ = reason;
  return false;
}

inline bool FuseImage::Mount(const Tools& tools) {
  const std::string what = std::string("no ") + tools.name + " image here: ";
  std::vector<std::string> programs = {tools.mount[0]};
  if (!tools.make.empty()) programs.push_back(tools.make[0]);
  for (const std::string& program : programs) {
    if (FindProgram(program).empty()) {
      return Refuse(what + program + " is missing (Debian packages " + tools.packages + ")");
    }
  }
  const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) return Refuse(what + "/dev/fuse cannot be opened: " + std::strerror(errno));
  ::close(fuse);

  const std::string image = tmp_ / "fs.img";
  MakeFolders(Root());
  if (tools.make.empty()) return ServeFolder();
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const bool sized = fd >= 0 && ::ftruncate(fd, kImageBytes) == 0;
  if (fd >= 0) ::close(fd);
  if (!sized) return Refuse(what + "cannot make the image file");
  std::string output;
  std::vector<std::string> make = tools.make;
  make.push_back(image);
  if (Run(make, output) != 0) return Refuse(what + tools.make[0] + " failed: " + output);

  std::string device = image;
  if (tools.needsBlockDevice) {
    // Two tests that look for a free loop device at once may be given the
    // same one, and the first to end would take the other's image away:
    // looking and attaching go under one lock for every test process.
    const int lock = ::open("/tmp/flarnom-test-loop.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    const int attached = Run({"losetup", "--find", "--show", image}, output);
    if (lock >= 0) ::close(lock);
    if (attached != 0) return Refuse(what + "no loop device for the image: " + output);
    loopDevice_ = device = output.substr(0, output.find('\n'));
  }
  device_ = device;
  return MountImage();
}

// sshfs runs its "ssh command" with the arguments for ssh; a script that
// drops them starts the SFTP server on the pipes instead, as sshd would.
inline bool FuseImage::ServeFolder() {
  const std::string what = "no sshfs folder here: ";
  if (::access(kSftpServer, X_OK) != 0) {
    return Refuse(what + kSftpServer + " is missing (Debian package openssh-sftp-server)");
  }
  const std::string served = tmp_ / "served", script = tmp_ / "sftp";
  MakeFolders(served);
  WriteFile(script, std::string("#!/bin/sh\nexec ") + kSftpServer + "\n");
  if (::chmod(script.c_str(), 0700) != 0) return Refuse(what + "cannot make " + script);
  tools_.mount[2] = "ssh_command=" + script;
  device_ = "localhost:" + served;
  return MountImage();
}

inline bool FuseImage::MountImage() {
  const std::string what = std::string("no ") + tools_.name + " image here: ";
  std::string output;
  std::vector<std::string> mount = tools_.mount;
  mount.insert(mount.end(), {device_, Root()});
  if (Run(mount, output) != 0) return Refuse(what + tools_.mount[0] + " failed: " + output);
  // A driver may answer before the kernel shows its mount.
  for (int tries = 0; tries < 50 && !RootIsMounted(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!RootIsMounted()) return Refuse(what + tools_.mount[0] + " mounted nothing: " + output);
  struct stat root {};
  if (::stat(Root().c_str(), &root) == 0) mountDevice_ = root.st_dev;
  return true;
}

inline std::string FuseImage::DamageFound() {
  if (!mounted_ || tools_.check.empty()) return {};
  Unmount();  // which waits for the driver's end, when it writes its last bits
  mounted_ = false;
  std::string output;
  std::vector<std::string> check = tools_.check;
  check.push_back(tmp_ / "fs.img");
  return Run(check, output) == 0 ? std::string() : tools_.check[0] + ": " + output;
}

inline void FuseImage::Abandon() {
  if (!mounted_) return;
  mounted_ = false;
  const std::string abort =
      "/sys/fs/fuse/connections/" + std::to_string(minor(mountDevice_)) + "/abort";
  const int fd = ::open(abort.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, "1", 1);
    ::close(fd);
  }
  if (const pid_t driver = DriverPid(); driver > 0) ::kill(driver, SIGKILL);
  ::umount2(Root().c_str(), MNT_DETACH);
}

// The driver serving this image: the process whose arguments name the image
// (or its loop device), which lives in this test's own temporary folder.
inline pid_t FuseImage::DriverPid() const {
  DIR* proc = ::opendir("/proc");
  if (!proc) return -1;
  pid_t found = -1;
  while (const dirent* entry = ::readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    const std::string arguments = ReadFile("/proc/" + std::string(entry->d_name) + "/cmdline");
    if (arguments.find(std::string(1, '\0') + device_ + '\0') != std::string::npos) {
      found = pid;
      break;
    }
  }
  ::closedir(proc);
  return found;
}

inline int FuseImage::Run(std::vector<std::string> args, std::string& output) const {
  output.clear();
  args[0] = FindProgram(args[0]);
  if (args[0].empty()) return 127;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Output goes to a file, not a pipe: a daemon the program leaves behind
  // would keep a pipe open for as long as it runs.
  const std::string log = tmp_ / "run.log";
  const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (logFd < 0) return 127;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(logFd, STDOUT_FILENO);
    ::dup2(logFd, STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(logFd);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return 127;
  output = ReadFile(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

inline std::string FuseImage::FindProgram(const std::string& name) {
  const char* path = ::getenv("PATH");
  std::string folders = std::string(path ? path : "") + ":/usr/local/sbin:/usr/sbin:/sbin";
  for (std::size_t begin = 0; begin <= folders.size();) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(begin, end - begin) + "/" + name;
    if (end > begin && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    begin = end + 1;
  }
  return {};
}

inline bool FuseImage::RootIsMounted() const {
  struct stat root {
  }, parent{};
  return ::stat(Root().c_str(), &root) == 0 && ::stat(tmp_.path().c_str(), &parent) == 0 &&
         root.st_dev != parent.st_dev;
}

// Unmounts before the temporary folder goes, so that its removal never walks
// into the image; lazily as a last resort, so that no mount outlives the test.
inline void FuseImage::Unmount() {
  std::string output;
  // The driver writes its last blocks (FAT's clean bit) as it ends, after the
  // unmount returns: the image is whole only once it has ended.
  const pid_t driver = RootIsMounted() ? DriverPid() : -1;
  for (int tries = 0; tries < 20 && RootIsMounted(); ++tries) {
    if (::umount2(Root().c_str(), 0) == 0) break;
    if (Run({"fusermount3", "-u", Root()}, output) == 0) break;
    if (Run({"fusermount", "-u", Root()}, output) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // busy for a moment
  }
  if (RootIsMounted()) ::umount2(Root().c_str(), MNT_DETACH);
  for (int tries = 0; driver > 0 && tries < 100; ++tries) {
    // Gone, or ended and left unreaped (a zombie, state Z) by a parent that never waits.
    const std::string stat = ReadFile("/proc/" + std::to_string(driver) + "/stat");
    const std::size_t after = stat.rfind(')');
    if (after == std::string::npos || stat.compare(after, 3, ") Z") == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Only while it still holds this test's image: a number freed may be another's now.
  if (!loopDevice_.empty() &&
      Run({"losetup", "--noheadings", "--output", "BACK-FILE", loopDevice_}, output) == 0 &&
      output.find(tmp_ / "fs.img") != std::string::npos) {
    Run({"losetup", "--detach", loopDevice_}, output);
  }
  loopDevice_.clear();  // its number may be another image's next
}

}  // namespace flarnom::test
