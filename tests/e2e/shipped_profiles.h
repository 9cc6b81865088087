// The shipped profiles through the simulated mouse: what a start on each one sends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_folder.h"

namespace zrv::e2e {

// The simulated program's effects on the mouse and the pointer: its FEATURE and POINTER
// lines, from line `from` on.
inline std::vector<std::string> Features(const std::vector<std::string>& lines, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].starts_with("FEATURE") || lines[i].starts_with("POINTER")) out.push_back(lines[i]);
    return out;
}

// The shipped config.ini with CurConfig set to n: a start applies profile n, as its
// profile button and Apply do.
inline std::string ShippedConfigOn(int n) {
    std::string text = ReadFile(fs::path(zrv::test::SourceDir()) / "data" / "config.ini");
    const size_t at = text.find("CurConfig=1");
    text.replace(at, 11, "CurConfig=" + std::to_string(n));
    return text;
}

// What a start on profile n sends, ending with its apply.
inline std::vector<std::string> StartApplyOf(int n) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(n));
    auto program = folder.Start();
    program->CloseInput();
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    std::vector<std::string> features = Features(program->Lines());
    features.erase(features.end() - 2, features.end());  // HostExit and the pointer restored
    return features;
}

}  // namespace zrv::e2e
