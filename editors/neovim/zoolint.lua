-- Starts `zoolint --lsp` for Zoo Tycoon animal files (.uca and .ai) in Neovim 0.7 or later. Put this file
-- on the runtimepath (or source it from init.lua) and call:
--
--   require("zoolint").setup({ cmd = { "zoolint", "--lsp" } })
--
-- Each animal file opened gets the checker's findings as diagnostics, hover (K), completion (omnifunc),
-- code actions (vim.lsp.buf.code_action) and its sections as document symbols.
local M = {}

local function is_animal_file(name)
  local lower = name:lower()
  return lower:match("%.uca$") ~= nil or lower:match("%.ai$") ~= nil
end

function M.setup(options)
  options = options or {}
  local cmd = options.cmd or { "zoolint", "--lsp" }
  local group = vim.api.nvim_create_augroup("zoolint", { clear = true })
  vim.api.nvim_create_autocmd({ "BufReadPost", "BufNewFile" }, {
    group = group,
    pattern = { "*.uca", "*.ai", "*.UCA", "*.AI" },
    callback = function(args)
      if not is_animal_file(vim.api.nvim_buf_get_name(args.buf)) then
        return
      end
      vim.bo[args.buf].filetype = "zooanimal"
      vim.bo[args.buf].commentstring = "; %s"
      if M.client_id == nil or vim.lsp.get_client_by_id(M.client_id) == nil then
        M.client_id = vim.lsp.start_client({
          name = "zoolint",
          cmd = cmd,
          root_dir = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ":p:h"),
        })
      end
      if M.client_id ~= nil then
        vim.lsp.buf_attach_client(args.buf, M.client_id)
        vim.bo[args.buf].omnifunc = "v:lua.vim.lsp.omnifunc"
      end
    end,
  })
end

return M
