#!/usr/bin/env bash
# What ./run demo shows, once everything is built and registered. Usage: demo.sh PROGRAMS OUTPUT
set -euo pipefail
wine reg query 'HKCR\CLSID' /s | grep 'ZD.* Class'
