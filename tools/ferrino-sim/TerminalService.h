#pragma once
// The unit's text console behind the framed terminal command: echoes what it receives and
// shows a prompt after every line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TTerminalService {
public:
    static constexpr const char* Prompt = "ferrino> ";

    // What the unit prints when it starts.
    void Boot(const std::string& ABanner);
    void Input(const std::vector<uint8_t>& AData);
    // Takes at most AMax bytes of pending output.
    std::vector<uint8_t> TakeOutput(size_t AMax);
    size_t Pending() const { return FOutput.size(); }

private:
    std::string FOutput;
    bool FLastWasReturn = false;
    static constexpr size_t MaxPending = 64 * 1024; // nobody polls: oldest output is lost
};
