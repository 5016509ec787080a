/*
 * Keeps a list of the living commands, which it does not own: the constructor enters each one and
 * the destructor takes it out.
 */
#include "platform/hux/textCommand.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<HuxTextCommand*> commands;
}

HuxTextCommand::HuxTextCommand(std::wstring_view name, std::wstring_view help) : name_(name), help_(help) {
    commands.push_back(this);
}

HuxTextCommand::~HuxTextCommand() { std::erase(commands, this); }

HuxTextCommand* HuxTextCommand::Find(std::wstring_view name) {
    // Of two commands with one name, the one built first is found.
    const auto found = std::ranges::find(commands, name, &HuxTextCommand::Name);
    return found != commands.end() ? *found : nullptr;
}
