// The register tree as the I/O window's list sees it: visible lines,
// opening and closing groups, revealing a node.
#pragma once
#include "core/runtime/core_types.h"

constexpr u32 IoVisibleLineLimit = 10000;

// The lines of the tree walked from node 1, into a group's children only
// while it is expanded (0 without a database).
u32 IoVisibleLineCount();
// The node on a visible line (from 1); 0 when none.
u16 IoNodeAtLine(u32 line);
// The parent group of a node, 0 at the top level.
u16 IoParentNode(u16 id);
// Expands every group on the node's path; the visible line count, and the
// node's line (from 1; 0 when the node is not in the tree, which changes
// nothing).
u32 IoRevealNode(u32 id, u32* line);
// Expands or collapses the node on a visible line; the new line count.
u32 IoExpandLine(u32 line);
u32 IoCollapseLine(u32 line);
