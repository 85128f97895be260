#!/usr/bin/env bash
# Placeholder until the whole-program runner lands.
exit 0
