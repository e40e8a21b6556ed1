// The end of a case on its own console: the window must wait for Enter.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/runner.h"

namespace e2e {

void answer_pause(const fs::path& dir, pid_t pid, int terminal) {
  const std::string prompt = "Appuyez sur Entree pour fermer cette fenetre.";
  const bool prompted = wait_until([&] {
    return read_whole(dir / "stdout").find(prompt) != std::string::npos;
  });
  EXPECT_TRUE(prompted) << "no pause prompt";
  // A window that closed by itself would take its last lines with it.
  usleep(500000);
  // Asked without reaping: the runner waits for the program's status.
  siginfo_t ended{};
  waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT);
  EXPECT_EQ(ended.si_pid, 0) << "the window closed before Enter was typed";
  // Wine reads the terminal once the program waits for a line.
  if (write(terminal, "\r", 1) != 1) ADD_FAILURE() << "Enter not typed";
  // The terminal stays open until the program has ended.
  waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT);
  close(terminal);
}

}  // namespace e2e
